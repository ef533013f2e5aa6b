#include "engine/platform/SdlWorkerThreads.hpp"

#include <SDL.h>

#include <mutex>

namespace lumi {

void settleSdlBeforeWorkerThreads() {
    static std::once_flag settled;
    std::call_once(settled, [] {
        SDL_HasSSE2();  // the features and the SIMD alignment are worked out together
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 44100);  // picks the converters
    });
}

void endSdlWorkerThread() { SDL_TLSCleanup(); }

}  // namespace lumi
