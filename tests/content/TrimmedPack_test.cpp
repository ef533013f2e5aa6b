// The content pipeline cuts the transparent margins of the pack's pictures. Cut or not, the game must be
// the same: a walk through every scene (the README screenshots' walk: menus, story, the stored
// playthroughs of all five levels) is played on the pack and on the uncut pictures that the pipeline keeps
// beside it (pack-untrimmed/), and every state dump and every screenshot (real GL, off screen) of the two
// runs must be identical.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Image.hpp"
#include "support/GameRunner.hpp"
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
        if (found) out += line + "\n";
        if (line == "tapnode levelButton" + std::to_string(n)) found = true;
    }
    return out;
}

// Every scene, with a screenshot and a dump at each stop; {out} is the run's folder.
std::vector<std::string> walk(std::string& script) {
    std::vector<std::string> stops;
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
    for (int n = 3; n <= 5; ++n) {
        script += "tapnode nextLevelButton\n";
        // The playthrough's own screenshots become stops too.
        std::istringstream in(fromLevelButton(n));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("screenshot ", 0) == 0) {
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

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool packIsTrimmed(const std::string& pack) {
    for (const auto& entry : std::filesystem::directory_iterator(pack)) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto g = Image::probeGeometry(bytes); g && g->isTrimmed()) return true;
    }
    return false;
}

TEST(TrimmedPack, EveryDumpAndScreenshotEqualsTheUncutPicturesOnes) {
    const std::string pack = std::filesystem::absolute(assetsDirectory()).lexically_normal().string();
    const std::string uncut = std::filesystem::path(pack).parent_path().string() + "/pack-untrimmed";
    ASSERT_TRUE(std::filesystem::is_directory(uncut))
        << uncut << " is missing: build the pack with content/build.sh";
    ASSERT_TRUE(packIsTrimmed(pack)) << pack << " holds no trimmed picture: build it with content/build.sh";
    ASSERT_FALSE(packIsTrimmed(uncut)) << uncut << " holds trimmed pictures";

    std::string script;
    const std::vector<std::string> stops = walk(script);
    const std::string root = makeTempDirectory("lumi_trim");
    auto cleanup = removedWhenReleased(root);
    // One after the other on the same data folder: the share note shows the folder's path on screen.
    auto play = [&](const std::string& assets, const std::string& name) {
        const std::string out = root + "/" + name;
        std::filesystem::create_directories(out);
        std::filesystem::remove_all(root + "/data");
        GameRunOptions options;
        options.assets = assets;
        options.dataDir = root + "/data";
        GameRun run = runGame(replaceAll(script, "{out}", out), options);
        return std::make_pair(run, out);
    };
    auto [trimRun, trimOut] = play(pack, "cut");
    auto [uncutRun, uncutOut] = play(uncut, "uncut");
    ASSERT_EQ(trimRun.exitCode, 0) << trimRun.stderrText;
    ASSERT_EQ(uncutRun.exitCode, 0) << uncutRun.stderrText;

    for (const std::string& name : stops) {
        SCOPED_TRACE(name);
        // Only the pack's own path differs (the dump names it).
        auto dumpText = [&](const std::string& out, const std::string& assets) {
            return replaceAll(readText(out + "/" + name + ".json"), assets, "{assets}");
        };
        const std::string cutDump = dumpText(trimOut, pack), uncutDump = dumpText(uncutOut, uncut);
        ASSERT_FALSE(cutDump.empty());
        EXPECT_TRUE(cutDump == uncutDump) << "the dumps differ";

        auto cutShot = Image::loadFile(trimOut + "/" + name + ".png");
        auto uncutShot = Image::loadFile(uncutOut + "/" + name + ".png");
        ASSERT_TRUE(cutShot && uncutShot);
        ASSERT_EQ(cutShot->size(), uncutShot->size());
        int differing = 0, worst = 0;
        for (int y = 0; y < cutShot->height(); ++y)
            for (int x = 0; x < cutShot->width(); ++x) {
                const Color4B a = cutShot->at(x, y), b = uncutShot->at(x, y);
                const int d =
                    std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
                differing += d > 0;
                worst = std::max(worst, d);
            }
        // A cut quad's corners are new points: texture coordinates interpolated from them differ in
        // their last bits, which moves a filtering weight by a step at a few pixels of a scaled or
        // turned picture (at most a few hundred pixels of a screen, by one or two levels).
        EXPECT_LE(worst, 2) << differing << " pixels differ";
        EXPECT_LE(differing, cutShot->width() * cutShot->height() / 400) << "pixels differ, by at most " << worst;
    }
}

}  // namespace
}  // namespace lumi::test
