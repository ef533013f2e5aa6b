#pragma once
// The game's per-frame log (--frame-times FILE, engine/runtime/FrameTimeLog.hpp) read back, and the
// percentile the windowed benchmarks report.
//
//   std::vector<bench::Frame> frames = bench::readFrameTimes("frames.tsv");   // empty when unreadable
//   double p99 = bench::percentile(updates, 0.99);
//   for (const bench::SceneChange& c : bench::sceneChanges(frames)) ...   // the changes in it

#include <string>
#include <vector>

namespace bench {

struct Frame {
    long long number = 0;
    std::string scene;
    bool changing = false, incomingVisible = true, cleared = true;
    double updateCpu = 0, drawCpu = 0, wall = 0, screens = 0, blended = 0;  // milliseconds; screens
    double cpu() const { return updateCpu + drawCpu; }
};

// Lines that do not parse (a run cut short mid-line) are left out.
std::vector<Frame> readFrameTimes(const std::string& path);

// The value at fraction p (0..1) of the sorted values, nearest rank; 0 for none.
double percentile(std::vector<double> values, double p);

// A scene change in the log, by frame index: the frame that asked for it and built the incoming scene
// (with a transition its first frame, since the frame's update or input started it; without one the last
// frame of the scene before), the first frame that shows the incoming scene, and the last frame that
// belongs to the change (the one that ends the transition; without a transition, the frame after the
// incoming scene's first).
struct SceneChange {
    std::string scene;  // the incoming one
    size_t request = 0, firstShown = 0, last = 0;
};
std::vector<SceneChange> sceneChanges(const std::vector<Frame>& frames);

// Per frame: true when no change covers it (from its request to its last frame), so that it shows its
// scene on its own.
std::vector<bool> outsideChanges(const std::vector<Frame>& frames);

}  // namespace bench
