/*
 * Owns the SDL video, window and GPU device as one unit and turns SDL's event queue into platform
 * events. create() builds the three in that order, each step needing the one before, and returns
 * null if one fails. After that the caller drains pollEvent(), which passes each SDL event through
 * translate(); some are consumed there, such as F11, which calls toggleFullscreen(). Pointer
 * events rely on state kept between calls: the pressed mouse button and the map of active fingers.
 */
#include "engine/platform/Window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/platform/detail/WindowManager.hpp"

namespace lumi {

// A failed step returns null and drops the partly built window, whose destructor releases whatever
// was already created.
std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    std::unique_ptr<Window> win(new Window());
    win->m_video.emplace(false, true);
    if (!win->m_video->held()) return nullptr;
    // Video may have fallen back to drawing off-screen; a window there would run unseen.
    const std::string driver = detail::SdlVideo::currentDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An unseen driver is accepted only when SDL_VIDEODRIVER names exactly that driver. With the
    // variable unset and "offscreen" in use, creation stops; with it set to "dummy" and "dummy" in
    // use, it goes on.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        logLine("platform: no display for a window (video driver %s)", driver.c_str());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    win->m_window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options.width, options.height, flags));
    if (!win->m_window) {
        logLine("platform: cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    win->m_device = GpuDevice::createForWindow(win->m_window.get(), options.vsync);
    if (!win->m_device) return nullptr;
    return win;
}

void Window::WindowCloser::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }

// Also runs for windows that create() gave up on, where resetting an empty pointer does nothing.
// m_video is released after this body, when window and device are gone.
Window::~Window() {
    m_device.reset();  // the renderer goes before the window it draws into
    m_window.reset();
}

// Events that translate to nothing are skipped within the call, so false means the queue is
// drained, not that one event was ignored. `out` is written only when true is returned.
bool Window::pollEvent(PlatformEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (auto ev = translate(e)) {
            out = *ev;
            return true;
        }
    }
    return false;
}

// Maps SDL's finger id to a small pointer id that stays the same until the finger lifts. With
// `create` false an unknown finger gives -1 and the map is left alone.
int Window::fingerId(int64_t finger, bool create) {
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // The smallest id not held by another finger, so ids stay small and are reused after release.
    int id = 1;
    // The map is ordered by SDL's finger id, not by ours, so each collision restarts the scan with
    // the next candidate. With ids 1 and 3 in use, 1 collides, 2 passes a full scan and is given
    // out.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [f, used] : m_fingers)
            if (used == id) {
                taken = true;
                ++id;
                break;
            }
    }
    m_fingers[finger] = id;
    return id;
}

std::optional<PlatformEvent> Window::translate(const SDL_Event& e) {
    PlatformEvent ev;
    using T = PlatformEventType;
    switch (e.type) {
        case SDL_QUIT:
            ev.type = T::Quit;
            return ev;
        case SDL_APP_TERMINATING:
            ev.type = T::Quit;
            return ev;
        case SDL_APP_LOWMEMORY:
            ev.type = T::LowMemory;
            return ev;
        case SDL_APP_WILLENTERBACKGROUND:
            ev.type = T::AppWillEnterBackground;
            return ev;
        case SDL_APP_DIDENTERBACKGROUND:
            ev.type = T::AppDidEnterBackground;
            return ev;
        case SDL_APP_WILLENTERFOREGROUND:
            ev.type = T::AppWillEnterForeground;
            return ev;
        case SDL_APP_DIDENTERFOREGROUND:
            ev.type = T::AppDidEnterForeground;
            return ev;
        case SDL_RENDER_TARGETS_RESET:
            ev.type = T::RenderTargetsReset;
            return ev;
        case SDL_RENDER_DEVICE_RESET:
            // The device is marked before the event is handed out, so it already knows of the
            // reset when the caller reacts.
            m_device->markDeviceReset();
            ev.type = T::RenderDeviceReset;
            return ev;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ev.type = T::Resized;
                    ev.width = e.window.data1;
                    ev.height = e.window.data2;
                    return ev;
                case SDL_WINDOWEVENT_EXPOSED:
                    ev.type = T::Exposed;
                    return ev;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ev.type = T::FocusLost;
                    return ev;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    ev.type = T::FocusGained;
                    return ev;
                case SDL_WINDOWEVENT_MINIMIZED:
                    ev.type = T::Minimized;
                    return ev;
                case SDL_WINDOWEVENT_HIDDEN:
                    ev.type = T::Hidden;
                    return ev;
                case SDL_WINDOWEVENT_RESTORED:
                    ev.type = T::Restored;
                    return ev;
                case SDL_WINDOWEVENT_SHOWN:
                    ev.type = T::Shown;
                    return ev;
                case SDL_WINDOWEVENT_CLOSE:
                    // SDL by default also queues SDL_QUIT when the last window closes, so one
                    // close can produce Quit twice.
                    ev.type = T::Quit;
                    return ev;
                default:
                    return std::nullopt;
            }
        case SDL_KEYDOWN:
            // Auto-repeat is dropped first; otherwise holding F11 would keep flipping full screen.
            if (e.key.repeat) return std::nullopt;
            if (e.key.keysym.sym == SDLK_F11) {
                toggleFullscreen();
                return std::nullopt;
            }
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                ev.type = T::BackKey;
                return ev;
            }
            return std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can synthesise mouse events from touches. Those are dropped here and in the two
            // cases below, because the finger events already report the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            m_mouseDown = true;
            ev.type = T::PointerDown;
            ev.x = float(e.button.x), ev.y = float(e.button.y);
            return ev;
        case SDL_MOUSEMOTION:
            // Movement counts only while the left button is held, so hovering produces no events.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) return std::nullopt;
            ev.type = T::PointerMove;
            ev.x = float(e.motion.x), ev.y = float(e.motion.y);
            return ev;
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen here is dropped, so each mouse PointerUp follows a
            // PointerDown.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
                return std::nullopt;
            m_mouseDown = false;
            ev.type = T::PointerUp;
            ev.x = float(e.button.x), ev.y = float(e.button.y);
            return ev;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may claim an id; motion or release of an unknown finger
            // gets -1 and is ignored.
            int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return std::nullopt;
            PixelSize s = size();
            ev.pointerId = id;
            // SDL gives finger positions as fractions of the window, so they are scaled to the
            // units mouse events use: 0.5 across a window 1280 wide becomes 640.
            ev.x = e.tfinger.x * float(s.width);
            ev.y = e.tfinger.y * float(s.height);
            ev.type = e.type == SDL_FINGERDOWN ? T::PointerDown
                      : e.type == SDL_FINGERUP ? T::PointerUp
                                               : T::PointerMove;
            // The id is freed only after it was copied into the event, so the release still
            // carries it and the next finger can reuse it.
            if (e.type == SDL_FINGERUP) m_fingers.erase(e.tfinger.fingerId);
            return ev;
        }
        default:
            return std::nullopt;
    }
}

void Window::toggleFullscreen() {
    SDL_Window* w = m_window.get();
    if (!isFullscreen()) {
        // Position and size are saved before anything changes, as they can't be read back once the
        // window fills the display.
        SDL_GetWindowPosition(w, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(w, &m_windowed.width, &m_windowed.height);
        if (detail::windowManagerRunning(w)) {
            if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                logLine("platform: cannot go full screen: %s", SDL_GetError());
            return;
        }
        // Nobody would resize the window for a full-screen request: it covers the display itself.
        SDL_Rect bounds;
        // SDL returns a negative index when it can't tell the display; max turns that into display
        // 0.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &bounds) != 0) {
            logLine("platform: cannot go full screen: %s", SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, bounds.x, bounds.y);
        SDL_SetWindowSize(w, bounds.w, bounds.h);
        // SDL's own full-screen flag stays unset on this path, so this field is the only record
        // that the window is full screen.
        m_coversDisplay = true;
        return;
    }
    // Leaving undoes whichever method was used: the border comes back for a covering window, while
    // SDL's mode is ended otherwise. If SDL refuses, the saved geometry is not applied. A window
    // created full screen has no saved size, so the zero check below leaves its geometry to SDL.
    if (m_coversDisplay) {
        m_coversDisplay = false;
        SDL_SetWindowBordered(w, SDL_TRUE);
    } else if (SDL_SetWindowFullscreen(w, 0) != 0) {
        logLine("platform: cannot leave full screen: %s", SDL_GetError());
        return;
    }
    // Back to the size and place it had, which SDL does not always restore by itself.
    if (m_windowed.width > 0 && m_windowed.height > 0) {
        SDL_SetWindowSize(w, m_windowed.width, m_windowed.height);
        SDL_SetWindowPosition(w, m_windowed.x, m_windowed.y);
    }
}

// Both kinds of full screen count, so toggleFullscreen() takes its leaving branch for either.
bool Window::isFullscreen() const {
    return m_coversDisplay ||
           (SDL_GetWindowFlags(m_window.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// These are window units, not drawable pixels; with high-DPI allowed in create(), the drawable can
// be larger.
PixelSize Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window.get(), &w, &h);
    return {w, h};
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(m_window.get(), title.c_str()); }

}  // namespace lumi
