#include "engine/platform/detail/SdlVideo.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.hpp"

namespace lumi::detail {
namespace {

bool hasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool initWithDriver(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return ok;
}

}  // namespace

bool SdlVideo::acquire(bool forceOffscreen, bool windowOnly) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;  // adds a reference
    if (!start(forceOffscreen, windowOnly)) return false;
    // One extra reference keeps video, and one extra load keeps the GL library, up until the process ends:
    // Mesa's drivers do not unload cleanly, and re-starting them per device costs more than keeping them.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
#ifndef __EMSCRIPTEN__
    SDL_GL_LoadLibrary(nullptr);  // the browser's WebGL is no library to load
#endif
    return true;
}

bool SdlVideo::start(bool forceOffscreen, bool windowOnly) {
    // A touch must not turn into a second, synthetic mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    bool offscreen = forceOffscreen || (!hasDisplay() && !std::getenv("SDL_VIDEODRIVER"));
    // For a window only the display servers' drivers will do: SDL would otherwise go on to its offscreen
    // driver by itself when the display cannot be reached.
    std::string servers;
    if (windowOnly && !std::getenv("SDL_VIDEODRIVER")) {
        const char* x = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        if (x && *x) servers = "x11";  // SDL's own preference when both are there
        if (w && *w) servers += servers.empty() ? "wayland" : ",wayland";
    }
    if (initWithDriver(offscreen ? "offscreen" : servers.empty() ? nullptr : servers.c_str())) return true;
    std::string err = SDL_GetError();
    if (!offscreen && !windowOnly && initWithDriver("offscreen")) {
        logLine("platform: no display video (%s); drawing off-screen", err.c_str());
        return true;
    }
    logLine("platform: cannot start video: %s", err.c_str());
    return false;
}

void SdlVideo::release() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

std::string SdlVideo::currentDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace lumi::detail

// Leak-checker suppressions for system libraries SDL keeps alive to the end of the process (its D-Bus
// connection and the GL driver's caches). Read only by sanitizer builds; harmless elsewhere.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n";
}
