/*
 * Turns a string and its style into a node that draws one textured quad, in two stages. Setters
 * store a value and call refresh, which drops the old picture, measures the text, sets the content
 * size and marks a raster as due. The glyphs are made later by rasterise, reached from draw,
 * getTexture or the time-boxed rasteriseShown. Both stages take their settings from style(), so
 * the measured size and the picture follow the same font, wrapping and outline.
 */
#include "engine/render/Label.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {

namespace {

// The font is registered under its content name the first time a label or a measurement asks for it.
bool ensureFont(const std::string& fontFile) {
    // A failed load is not remembered here, so the next request for that name tries the file
    // again.
    FontRasterizer& fonts = FontRasterizer::instance();
    if (fonts.hasFont(fontFile)) return true;
    if (fontFile.empty()) return false;
    auto bytes = FileUtils::getInstance()->readFile(fontFile);  // logs a missing file
    return bytes && fonts.addFont(fontFile, std::move(*bytes));
}

}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Size Label::measureLine(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!ensureFont(fontFile)) return {};
    std::string_view shown(text);
    if (shown.size() > kMaxTextBytes) shown = shown.substr(0, kMaxTextBytes);
    auto size = FontRasterizer::instance().measure(shown, fontFile, std::max(1, int(std::lround(fontSize))));
    return size ? Size(float(size->width), float(size->height)) : Size();
}

void Label::setText(std::string text) {
    if (text.size() > kMaxTextBytes) {
        // Rasterising grows with the text (and wrapping it more than that): a text of a million characters
        // out of a damaged text table never finished. Cut before a UTF-8 continuation byte never splits one.
        size_t cut = kMaxTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
        // Logged before the resize, while text still has its full length. As an example of the
        // cut, a three-byte character at bytes 2046 to 2048 makes it step back from 2048 to 2046,
        // dropping the whole character.
        logLine("render: a label's text of %zu bytes is cut to %zu: \"%s\"", text.size(), cut,
                logging::printable(text, 40).c_str());
        text.resize(cut);
    }
    m_text = std::move(text);
}

Ref<Label> Label::createWithTTF(std::string text, std::string fontFile, float fontSize, Size dimensions,
                                TextHAlign hAlign, TextVAlign vAlign) {
    Ref<Label> l = makeRef<Label>();
    // setFontFile calls refresh, which would otherwise measure the text at the default size of 12
    // and without the box. The flag has to be down again before the closing refresh, or the label
    // would keep no size and no due raster.
    l->m_building = true;
    l->setText(std::move(text));
    l->setFontFile(std::move(fontFile));
    l->m_fontSize = fontSize;
    l->m_dimensions = dimensions;
    l->m_hAlign = hAlign;
    l->m_vAlign = vAlign;
    l->m_building = false;
    l->refresh();
    return l;
}

// There is no early return for an unchanged name, so setting the same font again retries one that
// could not be loaded before.
void Label::setFontFile(std::string fontFile) {
    m_font = std::move(fontFile);
    m_fontReady = ensureFont(m_font);
    refresh();
}

void Label::setString(std::string text) {
    if (text == m_text) return;
    const std::string before = m_text;
    setText(std::move(text));
    // Compared again after setText, because an over-long text can be cut down to exactly what the
    // label already shows, and then the picture still holds.
    if (m_text != before) refresh();
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    refresh();
}

void Label::setTextColor(Color4B color) {
    if (color == m_textColor) return;
    m_textColor = color;
    refresh();
}

void Label::enableOutline(Color4B color, int size) {
    if (color == m_outlineColor && size == m_outline) return;
    m_outlineColor = color;
    m_outline = std::max(size, 0);
    refresh();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    refresh();
}

void Label::setHorizontalAlignment(TextHAlign a) {
    if (a == m_hAlign) return;
    m_hAlign = a;
    refresh();
}

void Label::setVerticalAlignment(TextVAlign a) {
    if (a == m_vAlign) return;
    m_vAlign = a;
    refresh();
}

TextStyle Label::style() const {
    TextStyle style;
    style.font = m_font;
    // Rounds to whole points with a floor of 1: 12.5 gives 13 and 0.3 gives 1. measureLine rounds
    // the same way, so its sizes match what the label lays out.
    style.pointSize = std::max(1, int(std::lround(m_fontSize)));
    style.color = m_textColor;
    style.wrapWidth = m_dimensions.width > 0 ? int(m_dimensions.width) : 0;
    style.outline = m_outline;
    style.outlineColor = m_outlineColor;
    style.align = m_hAlign;
    return style;
}

void Label::refresh() {
    if (m_building) return;
    m_texture.reset();
    // Without a font nothing becomes due, so later draws leave at once instead of trying to
    // render.
    m_rasterDue = m_fontReady;
    if (!m_fontReady) {
        setContentSize(Size());
        return;
    }
    // A box fixed both ways does not depend on the text; otherwise the text's laid-out size fills it in.
    Size box = m_dimensions;
    // Each free side is filled in separately: dimensions (200, 0) with text measured at 180 by 48
    // give a box of 200 by 48. If measuring fails, a free side becomes 0.
    if (box.width <= 0 || box.height <= 0) {
        Size text;
        if (auto size = FontRasterizer::instance().measureBlock(m_text, style()))
            text = Size(float(size->width), float(size->height));
        if (box.width <= 0) box.width = text.width;
        if (box.height <= 0) box.height = text.height;
    }
    setContentSize(box);
}

void Label::rasterise() {
    if (!m_rasterDue) return;
    // Cleared before rendering, so a text that yields no picture is tried once and not again on
    // each draw; the next refresh makes it due again.
    m_rasterDue = false;
    Image img;
    if (auto out = FontRasterizer::instance().render(m_text, style())) img = std::move(*out);
    ++m_renders;
    // The text block inside the box.
    const Size box = getContentSize();
    const Size textSize(float(img.width()), float(img.height()));
    float x = 0;
    // A free width equals the text's own, so there is nothing to align. In a box 200 wide, text
    // 120 wide starts at 40 when centred and at 80 when right-aligned.
    if (m_dimensions.width > 0) {
        if (m_hAlign == TextHAlign::Center)
            x = (box.width - textSize.width) / 2;
        else if (m_hAlign == TextHAlign::Right)
            x = box.width - textSize.width;
    }
    float y = 0;  // from the bottom
    // With y counted upwards, a 30-high text in a 100-high box sits at 70 for Top, 35 for Center
    // and 0 for Bottom. A 120-high text gives -20 for Top: its first line stays at the top edge
    // and the rest runs out below.
    if (m_dimensions.height > 0) {
        if (m_vAlign == TextVAlign::Top)
            y = box.height - textSize.height;
        else if (m_vAlign == TextVAlign::Center)
            y = (box.height - textSize.height) / 2;
    }
    m_textOffset = {std::round(x), std::round(y)};
    if (!img.empty()) m_texture = Texture::createWithImage("label:" + m_text, std::move(img));
}

bool Label::rasteriseShown(Node& root, std::chrono::microseconds budget) {
    std::vector<Label*> due;
    // The lambda receives itself as an argument because it has no name to recurse by. Skipping a
    // hidden child skips its whole subtree too.
    auto collect = [&due](auto&& self, const Node& node) -> void {
        for (const Ref<Node>& child : node.getChildren()) {
            if (!child->isVisible()) continue;
            if (auto* label = dynamic_cast<Label*>(child.get()); label && label->m_rasterDue) due.push_back(label);
            self(self, *child);
        }
    };
    collect(collect, root);
    // At least one a call, so that any budget gets through them.
    const auto until = std::chrono::steady_clock::now() + budget;
    for (size_t i = 0; i < due.size(); ++i) {
        // With three labels due and a budget of zero, the first two calls do one each and return
        // false; the third does the last and returns true.
        if (i > 0 && std::chrono::steady_clock::now() >= until) return false;
        due[i]->rasterise();
    }
    return true;
}

Texture* Label::getTexture() {
    rasterise();
    return m_texture.get();
}

void Label::draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) {
    // Tested before rasterise, so drawing without a device costs no glyph work.
    if (!ctx.device()) return;
    rasterise();
    if (!m_texture) return;
    Size ts = m_texture->getContentSize();
    Color3B c = getDisplayedColor();
    // The text colour is already in the picture, while the node's colour, opacity and blend mode
    // are applied here. Changing those therefore needs no new raster.
    ctx.drawQuad(m_texture.get(), world, Rect(m_textOffset.x, m_textOffset.y, ts.width, ts.height),
                 Rect(0, 0, 1, 1), {c.r, c.g, c.b, displayedOpacity}, m_blend);
}

void Label::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["text"] = m_text;
}

}  // namespace lumi
