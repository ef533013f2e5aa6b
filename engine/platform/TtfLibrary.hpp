#pragma once
// SDL_ttf is opened at run time (TtfLibrary.cpp forwards the font functions the rasterizer calls).

namespace lumi {

// Opens SDL_ttf the first time it is asked (logged once when it cannot); true when it is usable.
bool ttfLibraryLoaded();

}  // namespace lumi
