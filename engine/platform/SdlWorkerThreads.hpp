#pragma once

namespace lumi {

// SDL works a few things out the first time it is asked, with no lock: the CPU's features, which its pixel
// and sound converters pick their code by, and the sound converters themselves. Two threads asking at once
// can see the features half written, or lose one for the rest of the run; without SSE2 this SDL has no
// sound converter at all, so every first play of a sound then fails. Whoever starts a thread that calls SDL
// calls this first, on its own thread. It is cheap after the first call.
void settleSdlBeforeWorkerThreads();

// A thread of our own that called SDL calls this as it ends: SDL keeps per-thread state (its error text)
// that it frees by itself only for the threads it started.
void endSdlWorkerThread();

}  // namespace lumi
