#pragma once
// The game window: resizable, titled "Lumivessa", F11 toggles full screen (with or without a window
// manager) and back to the window it was, with its GPU device.
//
//   Window::create(options)   nothing (and a log line) when there is no video or no renderer
//   pollEvent(event)          next translated event; false when the queue is empty
//   size()                    the window size in the units pointer events use
//   device()                  the GPU device drawing into this window's back buffer
//
// Only one Window is expected per process (SDL's event queue is global).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/GpuDevice.hpp"
#include "engine/platform/PlatformEvent.hpp"
#include "engine/platform/detail/SdlVideo.hpp"

struct SDL_Window;
union SDL_Event;

namespace lumi {

struct WindowOptions {
    std::string title = "Lumivessa";
    // 16:9, the shape the wide-screen layout is drawn for; round things stay round.
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;
};

class Window {
public:
    static std::unique_ptr<Window> create(const WindowOptions& options = {});
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    bool pollEvent(PlatformEvent& out);
    void toggleFullscreen();
    bool isFullscreen() const;
    PixelSize size() const;
    void setTitle(const std::string& title);
    GpuDevice& device() { return *m_device; }

private:
    Window() = default;
    // Translates one SDL event; nothing when it is handled here or of no interest.
    std::optional<PlatformEvent> translate(const SDL_Event& e);
    int fingerId(int64_t finger, bool create);

    struct WindowCloser {
        void operator()(SDL_Window* w) const;
    };
    std::optional<detail::SdlVideoGuard> m_video;  // declared first: released last
    std::unique_ptr<SDL_Window, WindowCloser> m_window;
    std::unique_ptr<GpuDevice> m_device;
    std::map<int64_t, int> m_fingers;
    bool m_mouseDown = false;
    struct {
        int x = 0, y = 0, width = 0, height = 0;
    } m_windowed;                  // where the window was before it went full screen
    bool m_coversDisplay = false;  // full screen by covering the display (no window manager)
};

}  // namespace lumi
