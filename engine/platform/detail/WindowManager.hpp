#pragma once
// Whether a window manager looks after the window's display. Without one (a bare X server such as Xvfb)
// nobody honours a full-screen request, so the window has to cover the display itself.

struct SDL_Window;

namespace lumi::detail {

// True under Wayland, other systems and any X11 display with an EWMH window manager; false on a bare X server.
bool windowManagerRunning(SDL_Window* window);

}  // namespace lumi::detail
