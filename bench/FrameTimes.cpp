/*
 * Reads a tab-separated frame log and finds the stretches where one scene gives way to another.
 * sceneChanges compares each frame with the one before it, so the frames must be in running order;
 * outsideChanges uses its ranges to mark the frames that belong to no change. percentile stands
 * apart and works on plain values.
 */
#include "FrameTimes.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

std::vector<Frame> readFrameTimes(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Frame f;
        int changing = 0, visible = 0, cleared = 0;
        std::string number;
        // The scene name is read up to its tab, so it may contain spaces. A line with a missing or
        // unreadable field is skipped.
        if (!std::getline(fields, number, '\t') || !std::getline(fields, f.scene, '\t')) continue;
        fields >> changing >> visible >> f.updateCpu >> f.drawCpu >> f.wall >> f.screens >> f.blended >> cleared;
        if (fields.fail()) continue;
        f.number = std::atoll(number.c_str());
        f.changing = changing != 0, f.incomingVisible = visible != 0, f.cleared = cleared != 0;
        frames.push_back(std::move(f));
    }
    return frames;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, without interpolation: of four values, p 0.5 gives rank 1.5, which rounds up
    // to index 2, the third smallest.
    const double rank = std::clamp(p, 0.0, 1.0) * double(values.size() - 1);
    return values[std::min(values.size() - 1, size_t(rank + 0.5))];
}

std::vector<SceneChange> sceneChanges(const std::vector<Frame>& frames) {
    std::vector<SceneChange> changes;
    for (size_t i = 1; i < frames.size(); ++i) {
        // A transition's first frame, or without one the first frame of another scene.
        const bool starts =
            (frames[i].changing && !frames[i - 1].changing) ||
            (!frames[i].changing && !frames[i - 1].changing && frames[i].scene != frames[i - 1].scene);
        if (!starts) continue;
        size_t end = i;
        while (end < frames.size() && frames[end].changing) ++end;
        if (end == i) end = i + 1;
        SceneChange c;
        c.scene = frames[i].scene;
        // A transition is running by the end of the frame whose update (or input) built its scene.
        c.request = frames[i].changing ? i : i - 1;
        // The frame after a transition counts too, if there is one: changing frames 5 to 7 give
        // request 5 and last 8, a plain switch at frame 5 gives request 4 and last 6.
        c.last = std::min(end, frames.size() - 1);
        // This stands when no frame of the range has the incoming scene visible.
        c.firstShown = i;
        for (size_t j = i; j <= c.last; ++j)
            if (frames[j].incomingVisible) {
                c.firstShown = j;
                break;
            }
        changes.push_back(std::move(c));
    }
    return changes;
}

std::vector<bool> outsideChanges(const std::vector<Frame>& frames) {
    std::vector<bool> outside(frames.size(), true);
    for (const SceneChange& c : sceneChanges(frames))
        for (size_t j = c.request; j <= c.last; ++j) outside[j] = false;
    return outside;
}

}  // namespace bench
