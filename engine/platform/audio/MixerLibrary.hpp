#pragma once
// SDL_mixer is opened at run time (MixerLibrary.cpp forwards the mixer functions the sound backend calls).

namespace lumi {

// Opens SDL_mixer the first time it is asked (logged once when it cannot); true when it is usable.
bool mixerLibraryLoaded();

}  // namespace lumi
