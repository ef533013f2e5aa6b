/*
 * Writes a tab-separated table with one row per frame. A log exists only around an open file: open
 * makes the file and its header, record appends rows and the destructor closes it.
 */
#include "engine/runtime/FrameTimeLog.hpp"

#include <time.h>

namespace lumi {

std::unique_ptr<FrameTimeLog> FrameTimeLog::open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return nullptr;
    std::fputs(
        "frame\tscene\tchanging\tincoming_visible\tupdate_cpu_ms\tdraw_cpu_ms\twall_"
        "ms\tscreens\tblended\tcleared\n",
        f);
    return std::unique_ptr<FrameTimeLog>(new FrameTimeLog(f));
}

FrameTimeLog::~FrameTimeLog() { std::fclose(m_file); }

// The values must stay in the column order of the header that open writes.
void FrameTimeLog::record(const FrameTimeSample& s) {
    std::fprintf(m_file, "%llu\t%s\t%d\t%d\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%d\n",
                 static_cast<unsigned long long>(s.frame), s.scene.c_str(), s.changing ? 1 : 0,
                 s.incomingVisible ? 1 : 0, s.updateCpuMs, s.drawCpuMs, s.wallMs, s.screens, s.blendedScreens,
                 s.cleared ? 1 : 0);
}

// Reads the calling thread's own CPU clock, so the difference of two readings means something only
// if both were taken on the same thread.
double FrameTimeLog::threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

}  // namespace lumi
