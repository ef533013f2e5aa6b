#pragma once
// The game's per-frame log (--frame-times FILE, engine/runtime/FrameTimeLog.hpp) read back, and the
// percentile the windowed benchmarks report.
//
//   std::vector<bench::Frame> frames = bench::readFrameTimes("frames.tsv");   // empty when unreadable
//   double p99 = bench::percentile(updates, 0.99);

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

}  // namespace bench
