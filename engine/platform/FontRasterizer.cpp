/*
 * Measures and renders text through SDL_ttf, using font files held in memory. Font bytes are
 * registered under a key first; sized and outlined fonts are then opened from them on demand and
 * kept for reuse. Block measuring follows the same steps as rendering, so a change to wrapping or
 * outline layout in one must be made in the other. An outlined text is two renderings, the fill
 * laid over a wider outline.
 */
#include "engine/platform/FontRasterizer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/platform/detail/SdlHandles.hpp"
#include "engine/platform/detail/SurfaceImage.hpp"

namespace lumi {

void FontRasterizer::FontCloser::operator()(TTF_Font* f) const { TTF_CloseFont(f); }

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer s;
    return s;
}

FontRasterizer::FontRasterizer() {
    m_ready = TTF_Init() == 0;
    if (!m_ready) logLine("platform: cannot start the font renderer: %s", TTF_GetError());
}

// Open fonts read from the stored bytes, so they are closed before the bytes are freed, and both
// go before the library shuts down.
FontRasterizer::~FontRasterizer() {
    m_fonts.clear();
    m_data.clear();
    if (m_ready) TTF_Quit();
}

bool FontRasterizer::hasFont(const std::string& key) const { return m_data.count(key) != 0; }

// A key that is already registered returns true and keeps its old bytes; the new ones are dropped.
bool FontRasterizer::addFont(const std::string& key, std::vector<uint8_t> bytes) {
    if (!m_ready) return false;
    if (hasFont(key)) return true;
    auto data = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    // Opens the font once at an arbitrary size to prove the bytes usable before they are stored.
    // The 1 hands the stream to SDL_ttf to close. The stream does not copy the bytes, which must
    // therefore outlive any font opened from them.
    TTF_Font* probe =
        data->empty() ? nullptr : TTF_OpenFontRW(SDL_RWFromConstMem(data->data(), int(data->size())), 1, 12);
    if (!probe) {
        logLine("platform: %s is not a usable font: %s", key.c_str(),
                data->empty() ? "empty file" : TTF_GetError());
        return false;
    }
    TTF_CloseFont(probe);
    m_data[key] = std::move(data);
    return true;
}

TTF_Font* FontRasterizer::font(const std::string& key, int pointSize, int outline) {
    // Outline is part of the key because it is a setting of the open font itself: sharing one
    // between fill and outline would change both.
    auto k = std::make_tuple(key, pointSize, outline);
    auto it = m_fonts.find(k);
    if (it != m_fonts.end()) return it->second.get();
    auto d = m_data.find(key);
    if (d == m_data.end()) return nullptr;
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(d->second->data(), int(d->second->size())), 1, pointSize);
    if (!f) {
        logLine("platform: cannot open font %s at size %d: %s", key.c_str(), pointSize, TTF_GetError());
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    m_fonts.emplace(k, std::unique_ptr<TTF_Font, FontCloser>(f));
    return f;
}

int FontRasterizer::lineHeight(const std::string& key, int pointSize) {
    TTF_Font* f = font(key, std::max(pointSize, 1), 0);
    return f ? TTF_FontLineSkip(f) : 0;
}

std::optional<PixelSize> FontRasterizer::measure(std::string_view text, const std::string& key, int pointSize) {
    if (!m_ready) return std::nullopt;
    TTF_Font* f = font(key, std::max(pointSize, 1), 0);
    if (!f) return std::nullopt;
    if (text.empty()) return PixelSize{0, 0};
    std::string str(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, str.c_str(), &w, &h) != 0) return std::nullopt;
    return PixelSize{w, h};
}

TTF_Font* FontRasterizer::styleFont(const TextStyle& style, int outline) {
    return font(style.font, std::max(style.pointSize, 1), outline);
}

TTF_Font* FontRasterizer::fillFont(const TextStyle& style) {
    if (!m_ready) return nullptr;
    TTF_Font* fill = styleFont(style, 0);
    if (!fill) logLine("platform: font %s is not loaded", style.font.c_str());
    return fill;
}

std::optional<PixelSize> FontRasterizer::measureBlock(std::string_view text, const TextStyle& style) {
    TTF_Font* fill = fillFont(style);
    if (!fill) return std::nullopt;
    if (text.empty()) return PixelSize{0, 0};
    std::string str(text);
    // Zero tells the wrapped renderers to break at newlines only, and a negative width is treated
    // the same way.
    int wrap = std::max(style.wrapWidth, 0);
    // A single line without an outline is exactly its measured size (a zero width is left to the renderer,
    // which refuses it).
    if (wrap == 0 && style.outline <= 0 && str.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(fill, str.c_str(), &w, &h) == 0 && w > 0) return PixelSize{w, h};
    }
    // Renders just to learn the size of the wrapped block, so the colour is irrelevant and the
    // plain 8-bit mode will do.
    auto layOut = [&](TTF_Font* f, int wrapLength) -> std::optional<PixelSize> {
        detail::SurfacePtr s(
            TTF_RenderUTF8_Solid_Wrapped(f, str.c_str(), SDL_Color{0, 0, 0, 255}, Uint32(wrapLength)));
        if (!s) return std::nullopt;
        return PixelSize{s->w, s->h};
    };
    std::optional<PixelSize> front = layOut(fill, wrap);
    if (!front) {
        logLine("platform: cannot render text with %s: %s", style.font.c_str(), TTF_GetError());
        return std::nullopt;
    }
    if (style.outline <= 0) return front;
    // As render: the outlined glyphs behind, the image as large as both.
    int o = style.outline;
    TTF_Font* outlined = styleFont(style, o);
    // Outlined glyphs are wider, so the wrap width grows by the outline on both sides: 200 with an
    // outline of 2 becomes 204. If this pass fails, the size of the fill alone is returned, as
    // render falls back to the fill alone.
    std::optional<PixelSize> back = outlined ? layOut(outlined, wrap > 0 ? wrap + 2 * o : 0) : std::nullopt;
    if (!back) return front;
    return PixelSize{std::max(front->width + 2 * o, back->width), std::max(front->height + 2 * o, back->height)};
}

// Empty text gives an empty image, while an empty optional means that the font is unavailable or
// the fill could not be rendered. Trouble with the outline is not an error: the fill is returned
// without it.
std::optional<Image> FontRasterizer::render(std::string_view text, const TextStyle& style) {
    TTF_Font* fill = fillFont(style);
    if (!fill) return std::nullopt;
    if (text.empty()) return Image();
    int align = style.align == TextHAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                : style.align == TextHAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_LEFT;
    std::string str(text);
    int wrap = std::max(style.wrapWidth, 0);
    auto renderWith = [&](TTF_Font* f, Color4B c, int wrapLength) {
        // Set before each rendering because the font is cached and shared, and may still carry the
        // alignment of another style.
        TTF_SetFontWrappedAlign(f, align);
        SDL_Color col{c.r, c.g, c.b, c.a};
        return detail::SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(f, str.c_str(), col, Uint32(wrapLength)));
    };
    detail::SurfacePtr front = renderWith(fill, style.color, wrap);
    if (!front) {
        logLine("platform: cannot render text with %s: %s", style.font.c_str(), TTF_GetError());
        return std::nullopt;
    }
    if (style.outline <= 0) return detail::imageFromSurface(front.get());

    int o = style.outline;
    TTF_Font* outlined = styleFont(style, o);
    detail::SurfacePtr back =
        outlined ? renderWith(outlined, style.outlineColor, wrap > 0 ? wrap + 2 * o : 0) : detail::SurfacePtr();
    if (!back) return detail::imageFromSurface(front.get());
    // A fill of 100 by 20 with an outline of 2 needs at least 104 by 24; the larger of that and
    // the outline's own size is used in each direction.
    int w = std::max(front->w + 2 * o, back->w), h = std::max(front->h + 2 * o, back->h);
    detail::SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return detail::imageFromSurface(front.get());
    SDL_FillRect(out.get(), nullptr, 0);
    // The outline is copied as it is, alpha included, into the cleared surface. The fill is then
    // blended over it, so the outline shows through the fill's soft edges.
    SDL_SetSurfaceBlendMode(back.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(back.get(), nullptr, out.get(), nullptr);
    SDL_SetSurfaceBlendMode(front.get(), SDL_BLENDMODE_BLEND);
    // The outline extends o pixels beyond the glyphs on each side, so the fill moves in by that
    // much to sit centred on it.
    SDL_Rect at{o, o, front->w, front->h};
    SDL_BlitSurface(front.get(), nullptr, out.get(), &at);
    return detail::imageFromSurface(out.get());
}

// Closes the fonts before freeing the bytes they read. Font pointers obtained earlier become
// invalid, but the library keeps running, so new fonts can be added afterwards.
void FontRasterizer::clear() {
    m_fonts.clear();
    m_data.clear();
}

}  // namespace lumi
