#pragma once
// Reference-counted use of SDL's video subsystem, choosing the driver on first start.

#include <string>

namespace lumi::detail {

class SdlVideo {
public:
    // forceOffscreen: start SDL's offscreen driver if video is not running yet (no display server needed).
    // Auto start: the default driver when a display is set, else offscreen.
    static bool acquire(bool forceOffscreen);
    static void release();
    static std::string currentDriver();

private:
    static bool start(bool forceOffscreen);
};

// Holds one acquisition for as long as it lives.
class SdlVideoGuard {
public:
    SdlVideoGuard() = default;
    explicit SdlVideoGuard(bool forceOffscreen) : m_held(SdlVideo::acquire(forceOffscreen)) {}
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
