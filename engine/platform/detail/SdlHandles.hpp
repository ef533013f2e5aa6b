/*
 * Ties each SDL or SDL_ttf object to the call that must free it, so ownership ends with the
 * pointer. unique_ptr skips the deleter when it holds null, so a failed create call can be stored
 * directly.
 */
#pragma once
// unique_ptr wrappers for the SDL objects the platform layer owns.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace lumi::detail {

struct SdlWindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
// The result of SDL_RWclose is dropped here, so a failed close goes unnoticed.
struct SdlRwopsDeleter {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
struct TtfFontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
using RwopsPtr = std::unique_ptr<SDL_RWops, SdlRwopsDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, TtfFontDeleter>;

}  // namespace lumi::detail
