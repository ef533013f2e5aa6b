#pragma once
// Reference-counted use of SDL's video subsystem, choosing the driver on first start.

#include <string>

namespace lumi::detail {

class SdlVideo {
public:
    // forceOffscreen: start SDL's offscreen driver if video is not running yet (no display server needed).
    // Auto start: the default driver when a display is set, else offscreen.
    // windowOnly: never fall back to offscreen when the display's driver fails (a window there would not
    // be seen).
    static bool acquire(bool forceOffscreen, bool windowOnly = false);
    static void release();
    static std::string currentDriver();

private:
    static bool start(bool forceOffscreen, bool windowOnly);
};

// Holds one acquisition for as long as it lives.
class SdlVideoGuard {
public:
    SdlVideoGuard() = default;
    explicit SdlVideoGuard(bool forceOffscreen, bool windowOnly = false)
        : m_held(SdlVideo::acquire(forceOffscreen, windowOnly)) {}
    SdlVideoGuard(const SdlVideoGuard&) = delete;
    SdlVideoGuard& operator=(const SdlVideoGuard&) = delete;
    ~SdlVideoGuard() {
        if (m_held) SdlVideo::release();
    }
    bool held() const { return m_held; }

private:
    bool m_held = false;
};

}  // namespace lumi::detail
