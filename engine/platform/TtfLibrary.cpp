// SDL_ttf is opened beside the game once its first frame is up (or by the first label, if sooner), not by
// the dynamic loader at start: it and its font shaping libraries are 8 libraries the first frame (the
// splash has no text) would otherwise wait for. These are the font functions the rasterizer calls, each forwarding
// to the library's own. Without the library the font renderer does not start, as when the library fails to
// initialise.

#include "engine/platform/TtfLibrary.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/RuntimeLibrary.hpp"

namespace {

struct Ttf {
    lumi::RuntimeLibrary library{
        "platform", "LUMI_TTF_LIBRARY", {"libSDL2_ttf-2.0.so.0"}, "labels are drawn without text"};
    decltype(&::TTF_Init) init = library.function<decltype(init)>("TTF_Init");
    decltype(&::TTF_Quit) quit = library.function<decltype(quit)>("TTF_Quit");
    decltype(&::TTF_OpenFontRW) openFontRW = library.function<decltype(openFontRW)>("TTF_OpenFontRW");
    decltype(&::TTF_CloseFont) closeFont = library.function<decltype(closeFont)>("TTF_CloseFont");
    decltype(&::TTF_SetFontOutline) setFontOutline =
        library.function<decltype(setFontOutline)>("TTF_SetFontOutline");
    decltype(&::TTF_SetFontWrappedAlign) setFontWrappedAlign =
        library.function<decltype(setFontWrappedAlign)>("TTF_SetFontWrappedAlign");
    decltype(&::TTF_FontLineSkip) fontLineSkip = library.function<decltype(fontLineSkip)>("TTF_FontLineSkip");
    decltype(&::TTF_SizeUTF8) sizeUTF8 = library.function<decltype(sizeUTF8)>("TTF_SizeUTF8");
    decltype(&::TTF_RenderUTF8_Blended_Wrapped) renderUTF8BlendedWrapped =
        library.function<decltype(renderUTF8BlendedWrapped)>("TTF_RenderUTF8_Blended_Wrapped");
    decltype(&::TTF_RenderUTF8_Solid_Wrapped) renderUTF8SolidWrapped =
        library.function<decltype(renderUTF8SolidWrapped)>("TTF_RenderUTF8_Solid_Wrapped");
};

// The library, opened by the first call; null when it is not usable.
const Ttf* ttf() {
    static const Ttf loaded;
    return loaded.library.usable() ? &loaded : nullptr;
}

// What a call that needs the library returns without it, saying why as SDL_ttf's own errors do.
template <typename T>
T unloaded(T result) {
    SDL_SetError("SDL_ttf could not be loaded");
    return result;
}

}  // namespace

bool lumi::ttfLibraryLoaded() { return ttf() != nullptr; }

extern "C" {

int TTF_Init(void) {
    const Ttf* t = ttf();
    return t ? t->init() : unloaded(-1);
}

void TTF_Quit(void) {
    if (const Ttf* t = ttf()) t->quit();
}

TTF_Font* TTF_OpenFontRW(SDL_RWops* source, int freeSource, int pointSize) {
    const Ttf* t = ttf();
    if (t) return t->openFontRW(source, freeSource, pointSize);
    if (source && freeSource) SDL_RWclose(source);  // as the library does when it fails
    return unloaded<TTF_Font*>(nullptr);
}

void TTF_CloseFont(TTF_Font* font) {
    if (const Ttf* t = ttf()) t->closeFont(font);
}

void TTF_SetFontOutline(TTF_Font* font, int outline) {
    if (const Ttf* t = ttf()) t->setFontOutline(font, outline);
}

void TTF_SetFontWrappedAlign(TTF_Font* font, int align) {
    if (const Ttf* t = ttf()) t->setFontWrappedAlign(font, align);
}

int TTF_FontLineSkip(const TTF_Font* font) {
    const Ttf* t = ttf();
    return t ? t->fontLineSkip(font) : 0;
}

int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    const Ttf* t = ttf();
    return t ? t->sizeUTF8(font, text, w, h) : unloaded(-1);
}

SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color color, Uint32 wrapWidth) {
    const Ttf* t = ttf();
    return t ? t->renderUTF8BlendedWrapped(font, text, color, wrapWidth) : unloaded<SDL_Surface*>(nullptr);
}

SDL_Surface* TTF_RenderUTF8_Solid_Wrapped(TTF_Font* font, const char* text, SDL_Color color, Uint32 wrapWidth) {
    const Ttf* t = ttf();
    return t ? t->renderUTF8SolidWrapped(font, text, color, wrapWidth) : unloaded<SDL_Surface*>(nullptr);
}

}  // extern "C"
