#pragma once
// Draws a list of draw states in a GL context of its own, on a thread of its own, so that the software GL
// driver's disk shader cache holds each state's compiled code before the window's device first draws it:
// the device's own compile of that state becomes a cache read and a link.
//
// An entry is only found again when everything its key is made of matches what the device draws with:
//   - the same programs: the device's renderer's own, read back from its context when the worker starts
//     (source text and object names, which the compiled code carries) and made again in the same order;
//   - the back buffer's visual: the worker draws into an unmapped window of the device window's visual,
//     on an X connection of its own; render targets are RGBA textures as the device's are;
//   - textures, vertex layout and blend set up as the device's renderer sets them.
//
//   ShaderCompileWorker::start(window, states)  null when it cannot run (a window not on X11, a renderer
//                                                other than GL, no GLX, the programs not readable); one
//                                                log line says why, the device works as without it
//   drawnCount()    how many of `states`, in order, the worker has drawn so far
//   finished()      the worker has stopped: all drawn, or it gave up (drawnCount() then stays put)
//   waitUntilFinished()  blocks until then
//
// Nothing is shared with the device's context: the worker reads its inputs once, at start, and its
// context, window and connection are made and destroyed on its own thread. The destructor asks it to
// stop after the state it is drawing (one compile cannot be cut short) and joins it.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/GpuDevice.hpp"

struct SDL_Window;

namespace lumi {

class ShaderCompileWorker {
public:
    // A program or shader object of the device's context, in name order.
    struct GlObject {
        unsigned name = 0;
        bool program = false;
        unsigned shaderType = 0;        // shaders: vertex or fragment
        std::string source;             // shaders
        std::vector<unsigned> shaders;  // programs: the shaders attached
    };
    struct Inputs {
        std::string displayName;
        unsigned long window = 0;  // the device's X window
        std::vector<GlObject> objects;
        unsigned flatProgram = 0, textureProgram = 0;
        std::vector<GpuDrawState> states;
    };

    // Must be called on the device's thread with its GL context current.
    static std::unique_ptr<ShaderCompileWorker> start(SDL_Window* window, std::vector<GpuDrawState> states);

    ~ShaderCompileWorker();
    ShaderCompileWorker(const ShaderCompileWorker&) = delete;
    ShaderCompileWorker& operator=(const ShaderCompileWorker&) = delete;

    const std::vector<GpuDrawState>& states() const { return m_inputs.states; }
    size_t drawnCount() const { return m_drawn.load(std::memory_order_acquire); }
    bool finished() const { return m_finished.load(std::memory_order_acquire); }
    void waitUntilFinished() const;

private:
    explicit ShaderCompileWorker(Inputs inputs);
    void run();
    void markFinished();

    const Inputs m_inputs;
    std::atomic<size_t> m_drawn{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedSignal;
    std::thread m_thread;
};

}  // namespace lumi
