#pragma once
// Text to pixels through SDL_ttf (FreeType + HarfBuzz). Works without any video system, so headless runs
// get the same label sizes as windowed ones.
//
//   addFont(key, bytes)    register a TTF/OTF file's contents under a name (the content file name)
//   measure(text, font, size)  the size one line of the text takes, without rasterising it
//   render(text, style)    RGBA image of the text: lines broken at '\n' and, with wrapWidth > 0, at spaces
//                          so no line is wider; lines aligned left/centre/right within the block; an
//                          outline of `outline` pixels drawn behind the glyphs (the image grows by twice it)
//   measureBlock(text, style)  the size render would give, without drawing the text in colour
//   Empty text gives an empty image; an unknown font or a rendering error gives nothing and a log line.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/platform/Image.hpp"

typedef struct _TTF_Font TTF_Font;

namespace lumi {

enum class TextHAlign : uint8_t { Left, Center, Right };

struct TextStyle {
    std::string font;  // key given to addFont
    int pointSize = 12;
    Color4B color{255, 255, 255, 255};
    int wrapWidth = 0;
    int outline = 0;
    Color4B outlineColor{0, 0, 0, 255};
    TextHAlign align = TextHAlign::Left;
};

class FontRasterizer {
public:
    static FontRasterizer& instance();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;
    ~FontRasterizer();

    bool hasFont(const std::string& key) const;
    // False (and a log line) when the bytes are not a font; an existing key keeps its font.
    bool addFont(const std::string& key, std::vector<uint8_t> bytes);
    std::optional<Image> render(std::string_view text, const TextStyle& style);
    // Width and height of the text as one line (no wrapping), as render would give them without an
    // outline, without drawing it: nothing when the font is unknown.
    std::optional<PixelSize> measure(std::string_view text, const std::string& key, int pointSize);
    // The size of the image render(text, style) gives (nothing where it gives nothing), for laying a text
    // out before it is drawn: one plain line is measured, anything else is laid out by the renderer in
    // one-bit glyphs, which breaks lines the same way at a fraction of the blended text's cost.
    std::optional<PixelSize> measureBlock(std::string_view text, const TextStyle& style);
    // Height of one line of the font at that size (0 when unknown).
    int lineHeight(const std::string& key, int pointSize);
    void clear();

private:
    FontRasterizer();
    TTF_Font* font(const std::string& key, int pointSize, int outline);
    TTF_Font* styleFont(const TextStyle& style, int outline);
    // The style's font without outline; null before start-up, or (with a log line) when it is not loaded.
    TTF_Font* fillFont(const TextStyle& style);

    struct FontCloser {
        void operator()(TTF_Font* f) const;
    };
    bool m_ready = false;
    // Font files stay in memory: SDL_ttf reads glyphs from them lazily.
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> m_data;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<TTF_Font, FontCloser>> m_fonts;
};

}  // namespace lumi
