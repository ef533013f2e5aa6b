#pragma once
// One line per frame of a run (--frame-times FILE), for measuring what a player sees in a window:
// which scene runs, whether a scene change is under way and whether the incoming scene shows yet, the
// main thread's CPU for the update (the frame's touches and keys, replay lines included, and the
// director's frame) and for drawing and presenting, the frame's wall time (without the wait for the next
// frame), and the renderer's filled pixels in screens.
//
//   frame  scene  changing  incoming_visible  update_cpu_ms  draw_cpu_ms  wall_ms  screens  blended  cleared
//
// Tab-separated, with that header line. A change is the run of frames with changing = 1; its first frame
// is the one that asked for it (its input or update built the incoming scene).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace lumi {

struct FrameTimeSample {
    uint64_t frame = 0;
    std::string scene;
    bool changing = false;
    bool incomingVisible = true;
    double updateCpuMs = 0, drawCpuMs = 0, wallMs = 0;
    double screens = 0, blendedScreens = 0;
    bool cleared = true;
};

class FrameTimeLog {
public:
    // Nothing when the file cannot be written.
    static std::unique_ptr<FrameTimeLog> open(const std::string& path);
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    void record(const FrameTimeSample& s);

    // The main thread's CPU time so far, in milliseconds.
    static double threadCpuMs();

private:
    explicit FrameTimeLog(std::FILE* file) : m_file(file) {}
    std::FILE* m_file;
};

}  // namespace lumi
