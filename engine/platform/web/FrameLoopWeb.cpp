// The browser's frame loop: one frame per animation frame, until a frame says it was the last.
#include <emscripten.h>

#include <memory>

#include "engine/platform/FrameLoop.hpp"

namespace lumi {
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finished;
};

std::unique_ptr<Loop>& current() {
    static std::unique_ptr<Loop> loop;
    return loop;
}

void step(void*) {
    Loop* loop = current().get();
    if (!loop || loop->frame()) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> done = std::move(current());
    if (done->finished) done->finished();
}

}  // namespace

void runFrameLoop(std::function<bool()> frame, bool, std::function<void()> finished) {
    current() = std::make_unique<Loop>(Loop{std::move(frame), std::move(finished)});
    // fps 0: the browser's animation frames; no simulated infinite loop, so the caller returns.
    emscripten_set_main_loop_arg(step, nullptr, 0, 0);
}

}  // namespace lumi
