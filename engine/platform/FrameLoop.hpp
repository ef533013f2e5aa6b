#pragma once
// Who calls the frames: a plain loop on the desktop, the browser's animation frames in the web build.
//
//   runFrameLoop(frame, paced, finished)
//       calls frame() until it returns false, then finished() once. `paced`: at most 60 frames a second
//       (a window; headless runs go as fast as they can). On the desktop it returns after finished();
//       in the browser it returns at once and the browser calls a frame per animation frame (pacing is
//       the browser's), so everything the frames use must outlive the caller's stack.

#include <functional>

namespace lumi {

void runFrameLoop(std::function<bool()> frame, bool paced, std::function<void()> finished);

}  // namespace lumi
