/*
 * Loads the mixer, font and curl libraries on a background thread, started at most once and joined
 * at the latest by the destructor; in the browser build start launches nothing.
 */
#include "engine/runtime/LibraryPreloader.hpp"

#include "engine/net/CurlLibrary.hpp"
#include "engine/platform/TtfLibrary.hpp"
#include "engine/platform/audio/MixerLibrary.hpp"

namespace lumi {

void LibraryPreloader::start() {
    if (m_started) return;
    m_started = true;
#ifndef __EMSCRIPTEN__  // the browser build links them
    m_thread = std::thread([] {
        mixerLibraryLoaded();
        ttfLibraryLoaded();
        curlLibraryLoaded();
    });
#endif
}

void LibraryPreloader::join() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace lumi
