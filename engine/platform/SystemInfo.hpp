#pragma once
// Facts about the machine the game runs on, from SDL: the user's language, the per-user data directory,
// the program's own directory, whether there is a display, and a system message box.

#include <string>

namespace lumi {

// The first preferred locale's language as a lower-case code ("fr"); "" when the system names none.
std::string systemLanguageCode();
// The per-user writable directory for (organisation, application), with a trailing '/'; "" on failure.
std::string userDataDirectory(const std::string& organisation, const std::string& application);
// The directory holding the running program, with a trailing '/'; "" when the system cannot tell.
std::string executableDirectory();
// True when a window can be shown: an X11 or Wayland display is named, or SDL_VIDEODRIVER asks for a
// driver by name (the caller then takes what that driver gives).
bool hasDisplayServer();
// Makes the GL driver keep its compiled-shader cache under `dir` instead of the user's home (Mesa reads
// where from its environment when the first context is made, so this comes before any window or device).
// A cache location the user chose in the environment is kept.
void keepGpuShaderCacheIn(const std::string& dir);
// A modal message box (needs a display; false when it could not be shown).
bool showSystemMessageBox(const std::string& title, const std::string& text);

}  // namespace lumi
