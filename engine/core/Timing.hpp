#pragma once
// The simulated clock's rules, shared by the scheduler and the actions.
//
// The director advances time one frame at a time (mainLoop(dt), 1/60 s in headless runs). Timers and
// actions accumulate the dt of the frames they take part in, in double precision. Something due after
// d seconds counts as due in the first frame where its accumulated time reaches d - kTimeEpsilon: the
// slack absorbs float rounding (1/60 and delays like 0.7 are not exact in float), and it is far below a
// frame, so it never moves anything by a whole frame on its own.

namespace lumi {

inline constexpr double kTimeEpsilon = 1e-5;  // seconds
inline constexpr double kFrameInterval = 1.0 / 60.0;

}  // namespace lumi
