#pragma once
// Opens the libraries of the features the first frame does without (sound, text, requests) on a thread of
// its own once that frame is up and the next begins, so that the first sound, label or request does not
// wait for the dynamic loader on the engine thread (SDL_mixer and its decoders take about 9 ms, libcurl
// and its TLS libraries as much). A feature used before the thread is done waits for it; the libraries
// stay open either way.

#include <thread>

namespace lumi {

class LibraryPreloader {
public:
    LibraryPreloader() = default;
    ~LibraryPreloader() { join(); }
    LibraryPreloader(const LibraryPreloader&) = delete;
    LibraryPreloader& operator=(const LibraryPreloader&) = delete;

    void start();  // the first call only
    void join();

private:
    bool m_started = false;
    std::thread m_thread;
};

}  // namespace lumi
