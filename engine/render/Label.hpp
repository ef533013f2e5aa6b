#pragma once
// A text label drawn from a TTF/OTF content file.
//
//   Label::createWithTTF(text, font, size[, dimensions, hAlign, vAlign])
//   setString / setFontSize / setTextColor / enableOutline / setDimensions / setAlignment
//
// Dimensions (w, h): a width > 0 wraps lines at that width and aligns them inside it; a height > 0 fixes
// the box height and places the text block top, centre or bottom in it. Zero dimensions: the box is the
// text's own size. The content size is the box, exact also headless, and set at once: the text is laid
// out (measured) when it or its style changes, and rasterised only when the label is next drawn, once for
// any number of changes before that (a scene builds and fits its labels without drawing a glyph, and a
// headless run that draws nothing never rasterises). setColor tints it like any node.
// A missing font gives a label of size 0 that draws nothing (the file lookup logs it).
//
// Default anchor (0.5, 0.5). Dump: type "Label", "text".

#include <chrono>
#include <string>

#include "engine/core/Node.hpp"
#include "engine/platform/FontRasterizer.hpp"
#include "engine/render/BlendFunc.hpp"
#include "engine/render/Texture.hpp"

namespace lumi {

enum class TextVAlign : uint8_t { Top, Center, Bottom };

class Label : public Node {
public:
    static Ref<Label> createWithTTF(std::string text, std::string fontFile, float fontSize, Size dimensions = {},
                                    TextHAlign hAlign = TextHAlign::Left, TextVAlign vAlign = TextVAlign::Top);
    Label();

    // Longest text a label shows; a longer one is cut (at a character boundary) with a log line.
    static constexpr size_t kMaxTextBytes = 2048;
    // The size the text takes on one line in that font and size, measured without rasterising it (zero
    // when the font cannot be had). Cheap enough to call per word while fitting a text.
    static Size measureLine(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(std::string text);
    const std::string& getString() const { return m_text; }
    void setFontFile(std::string fontFile);
    const std::string& getFontFile() const { return m_font; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_textColor; }
    void enableOutline(Color4B color, int size);
    void disableOutline() { enableOutline(m_outlineColor, 0); }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlign a);
    void setVerticalAlignment(TextVAlign a);
    TextHAlign getHorizontalAlignment() const { return m_hAlign; }
    TextVAlign getVerticalAlignment() const { return m_vAlign; }
    void setBlendFunc(BlendFunc f) { m_blend = f; }

    // Rasterises the due labels under root that a draw of root would show (root's own visibility aside:
    // a scene still hidden behind a transition), until budget has passed; true when none is left.
    static bool rasteriseShown(Node& root, std::chrono::microseconds budget);

    // How many times the text was rasterised (for tests of the re-render rule).
    int getRenderCount() const { return m_renders; }
    // The text's picture, rasterised now if the text or its style changed since the last one.
    Texture* getTexture();

    void draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Label"; }
    void describe(nlohmann::json& out) const override;

private:
    void refresh();    // lays the text out and sets the content size
    void rasterise();  // the text's picture, when one is due
    TextStyle style() const;
    void setText(std::string text);  // keeps at most kMaxTextBytes of it

    std::string m_text;
    std::string m_font;
    float m_fontSize = 12;
    Color4B m_textColor{255, 255, 255, 255};
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outline = 0;
    Size m_dimensions;
    TextHAlign m_hAlign = TextHAlign::Left;
    TextVAlign m_vAlign = TextVAlign::Top;
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
    bool m_building = false;  // createWithTTF sets several fields before the one layout
    bool m_fontReady = false;
    bool m_rasterDue = false;  // the text or its style changed since the picture was made
    TexturePtr m_texture;
    Vec2 m_textOffset;  // bottom-left of the text image inside the box
    int m_renders = 0;
};

}  // namespace lumi
