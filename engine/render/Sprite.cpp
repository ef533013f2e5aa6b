/*
 * Shows a rectangle of a texture as one blended quad. The texture setters and factories go through
 * useTexture, which picks the blend, and then setTextureRect, which makes the node's content size
 * follow the rectangle. At draw time the rectangle gives both the quad's size and, through
 * textureUv, its texture coordinates.
 */
#include "engine/render/Sprite.hpp"

#include <nlohmann/json.hpp>

#include "engine/render/RenderContext.hpp"
#include "engine/render/TextureCache.hpp"

namespace lumi {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Sprite> Sprite::create() { return makeRef<Sprite>(); }

Ref<Sprite> Sprite::create(std::string_view file) {
    Ref<Sprite> s = makeRef<Sprite>();
    // Keeps the name asked for, so that describe still reports which picture is missing.
    if (!s->setTexture(file)) s->m_fileName = std::string(file);
    return s;
}

Ref<Sprite> Sprite::create(std::string_view file, const Rect& rect) {
    Ref<Sprite> s = create(file);
    // The rectangle is dropped for a missing file, which leaves the size at 0.
    if (s->m_texture) s->setTextureRect(rect);
    return s;
}

Ref<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    Ref<Sprite> s = makeRef<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

Ref<Sprite> Sprite::createWithTexture(TexturePtr texture, const Rect& rect) {
    Ref<Sprite> s = createWithTexture(std::move(texture));
    s->setTextureRect(rect);
    return s;
}

Ref<Sprite> Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
    Ref<Sprite> s = makeRef<Sprite>();
    s->setSpriteFrame(std::move(frame));
    return s;
}

void Sprite::useTexture(TexturePtr texture, std::string fileName) {
    m_texture = std::move(texture);
    m_fileName = std::move(fileName);
    // The blend follows the texture's premultiplied flag on each swap until setBlendFunc is
    // called; from then on the chosen one stays.
    if (!m_customBlend)
        m_blend = m_texture && m_texture->isPremultiplied() ? BlendFunc::alphaPremultiplied()
                                                            : BlendFunc::alphaNonPremultiplied();
}

bool Sprite::setTexture(std::string_view file) {
    TexturePtr tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    Size s = tex->getContentSize();
    useTexture(std::move(tex), std::string(file));
    setTextureRect(Rect(0, 0, s.width, s.height));
    return true;
}

void Sprite::setTexture(TexturePtr texture) {
    // Size and name are read before the move below empties the pointer. A null texture gives size
    // 0 and no name.
    Size s = texture ? texture->getContentSize() : Size();
    std::string name = texture ? texture->getName() : std::string();
    useTexture(std::move(texture), std::move(name));
    setTextureRect(Rect(0, 0, s.width, s.height));
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    if (!frame) return;
    useTexture(frame->getTexturePtr(), frame->getTexture()->getName());
    setTextureRect(frame->getRect());
}

Color4B Sprite::quadColor(uint8_t displayedOpacity) const {
    Color3B c = getDisplayedColor();
    return {c.r, c.g, c.b, displayedOpacity};
}

// Rectangle (64, 32, 32, 16) of a 256 x 128 texture gives origin (0.25, 0.25) and size (0.125,
// 0.125). Flipped in x, the origin moves to 0.375 and the width becomes -0.125, so the same texels
// are read backwards; the origin must move before the sign changes.
Rect Sprite::textureUv() const {
    Size ts = m_texture ? m_texture->getContentSize() : Size(1, 1);
    float iw = ts.width > 0 ? 1.0f / ts.width : 0, ih = ts.height > 0 ? 1.0f / ts.height : 0;
    Rect uv(m_rect.origin.x * iw, m_rect.origin.y * ih, m_rect.size.width * iw, m_rect.size.height * ih);
    if (m_flipX) uv.origin.x += uv.size.width, uv.size.width = -uv.size.width;
    if (m_flipY) uv.origin.y += uv.size.height, uv.size.height = -uv.size.height;
    return uv;
}

void Sprite::draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) {
    // Also covers render targets begun without a device, whose context has none.
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0 || !ctx.device()) return;
    ctx.drawQuad(m_texture.get(), world, Rect(0, 0, m_rect.size.width, m_rect.size.height), textureUv(),
                 quadColor(displayedOpacity), m_blend);
}

void Sprite::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["texture"] = m_fileName;
}

}  // namespace lumi
