#pragma once
// A node showing a rectangle of a texture as an affine textured quad (position, anchor, rotation,
// independent x/y scale, flip, opacity, colour tint).
//
//   Sprite::create(file)          whole image of a content file; a missing file gives a sprite of size 0
//                                 that draws nothing (the file lookup logs and records the name)
//   setTexture(file / texture)    swap the image: the rectangle becomes the whole new image and the
//                                 content size follows; a missing file leaves the sprite as it was
//   setTextureRect(rect)          texture pixels, origin top left; the content size follows
//   setSpriteFrame(frame)         texture and rectangle at once
//   setBlendFunc(func)            default: straight alpha, or premultiplied for render-target textures
//
// Default anchor (0.5, 0.5). Dump: type "Sprite", "texture" = the image's file name.

#include <string>
#include <string_view>

#include "engine/core/Node.hpp"
#include "engine/render/BlendFunc.hpp"
#include "engine/render/SpriteFrame.hpp"
#include "engine/render/Texture.hpp"

namespace lumi {

class Sprite : public Node {
public:
    static Ref<Sprite> create();
    static Ref<Sprite> create(std::string_view file);
    static Ref<Sprite> create(std::string_view file, const Rect& rect);
    static Ref<Sprite> createWithTexture(TexturePtr texture);
    static Ref<Sprite> createWithTexture(TexturePtr texture, const Rect& rect);
    static Ref<Sprite> createWithSpriteFrame(SpriteFramePtr frame);

    Sprite();

    // False (sprite unchanged) when the file cannot be had.
    bool setTexture(std::string_view file);
    void setTexture(TexturePtr texture);
    Texture* getTexture() const { return m_texture.get(); }
    const TexturePtr& getTexturePtr() const { return m_texture; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }
    void setSpriteFrame(SpriteFramePtr frame);
    void setDisplayFrame(SpriteFramePtr frame) { setSpriteFrame(std::move(frame)); }
    // The file name of the image shown (the one asked for when it was missing).
    const std::string& getTextureFileName() const { return m_fileName; }

    void setFlippedX(bool flipped) { m_flipX = flipped; }
    void setFlippedY(bool flipped) { m_flipY = flipped; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void setBlendFunc(BlendFunc func) {
        m_blend = func;
        m_customBlend = true;
    }
    BlendFunc getBlendFunc() const { return m_blend; }

    void draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Sprite"; }
    void describe(nlohmann::json& out) const override;

    // The straight colour a quad of this sprite gets: displayed colour and opacity.
    Color4B quadColor(uint8_t displayedOpacity) const;
    // Texture coordinates of the current rectangle, flips applied.
    Rect textureUv() const;

private:
    void useTexture(TexturePtr texture, std::string fileName);

    TexturePtr m_texture;
    std::string m_fileName;
    Rect m_rect;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
    bool m_customBlend = false;
};

}  // namespace lumi
