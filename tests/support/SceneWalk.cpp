/*
 * Builds one long replay script that visits the game's screens in order, and offers helpers for
 * working with its text and comparing its pictures. sceneWalk() writes the menu and story steps
 * itself and splices in stored playthroughs for the levels. Each step relies on the screen the
 * previous one left open, so the order of taps and waits matters.
 */
#include "support/SceneWalk.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "support/LevelHarness.hpp"

namespace lumi::test {
namespace {

// A stored playthrough without its screenshots and without its first wait (the walk waits itself).
std::string playthrough(const std::string& name) {
    std::istringstream in(replayFile(name));
    std::string line, out;
    bool skippedWait = false;
    while (std::getline(in, line)) {
        if (line.rfind("screenshot", 0) == 0) continue;
        // Only the first wait is dropped; later ones belong to the playthrough's timing.
        if (!skippedWait && line.rfind("wait", 0) == 0) {
            skippedWait = true;
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// Level n's stored playthrough from the line after its level-screen tap, its screenshots kept.
std::string fromLevelButton(int n) {
    std::istringstream in(replayFile("level" + std::to_string(n) + "_playthrough.txt"));
    std::string line, out;
    bool found = false;
    while (std::getline(in, line)) {
        // Checked before the tap line is looked for, so that line itself is left out. Without such
        // a line the result is empty.
        if (found) out += line + "\n";
        if (line == "tapnode levelButton" + std::to_string(n)) found = true;
    }
    return out;
}

}  // namespace

// Every scene, with a screenshot and a dump at each stop; {out} is the run's folder.
std::vector<std::string> sceneWalk(std::string& script) {
    std::vector<std::string> stops;
    // Records the name and adds both commands together, so the returned list matches the script's
    // stops in order. {out} is written literally.
    auto stop = [&](const std::string& name) {
        stops.push_back(name);
        script += "screenshot {out}/" + name + ".png\ndump {out}/" + name + ".json\n";
    };
    script += "wait 0.5\n";
    stop("splash");
    script += "tapnode playButton\nwait 3.5\n";
    stop("main-screen");
    script += "tapnode shareButton\nwait 1.0\n";
    stop("main-screen-shared");
    script += "wait 3.0\ntapnode playButton\nwait 3.0\n";
    stop("story-1");
    script += "tapnode nextButton\nwait 2.0\n";
    stop("story-2");
    script += "tapnode nextButton\nwait 1.5\n";
    stop("story-3");
    script += "tapnode playButton\nwait 2.5\n";
    stop("level-screen");
    script += "tapnode levelButton1\nwait 3.0\n";
    stop("level1-start");
    script += playthrough("level1_playthrough.txt");
    stop("level1-end");
    script += "tapnode nextLevelButton\nwait 4.6\n";
    stop("level2-start");
    script += playthrough("level2_playthrough.txt");
    stop("level2-end");
    // These levels are entered from the previous level's end, so nextLevelButton stands in for the
    // stored tap on the level screen.
    for (int n = 3; n <= 5; ++n) {
        script += "tapnode nextLevelButton\n";
        // The playthrough's own screenshots become stops too.
        std::istringstream in(fromLevelButton(n));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("screenshot ", 0) == 0) {
                // 11 is the length of "screenshot " with its blank: "screenshot a.png" becomes the
                // stop "a".
                std::string name = line.substr(11);
                name = name.substr(0, name.rfind(".png"));
                stop(name);
            } else {
                script += line + "\n";
            }
        }
    }
    script += "quit\n";
    return stops;
}

// The search resumes after the inserted text, so a replacement containing `from` isn't expanded
// again: "a" to "aa" turns "aba" into "aabaa". An empty `from` leaves the text unchanged.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Only the overlapping area is compared, and a difference in size isn't reported, so callers who
// care must check the dimensions themselves.
PictureDifference compare(const Image& a, const Image& b) {
    PictureDifference d;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const Color4B p = a.at(x, y), q = b.at(x, y);
            // A pixel counts by its worst channel: differences of 0, 3, 1 and 0 give 3, adding one
            // to differing and raising worst to at least 3.
            const int apart =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            d.differing += apart > 0;
            d.worst = std::max(d.worst, apart);
        }
    return d;
}

}  // namespace lumi::test
