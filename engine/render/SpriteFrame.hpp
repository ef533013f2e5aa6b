#pragma once
// A rectangle of a texture that a sprite can show (frame animations, sheets).
// The rectangle is in texture pixels with its origin at the top-left corner of the texture.

#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/RefCounted.hpp"
#include "engine/render/Texture.hpp"

namespace lumi {

class SpriteFrame;
using SpriteFramePtr = Ref<SpriteFrame>;

class SpriteFrame : public RefCounted {
public:
    // The whole image of a content file; null when it is missing (logged by the file lookup).
    static SpriteFramePtr create(std::string_view file);
    static SpriteFramePtr create(std::string_view file, const Rect& rect);
    static SpriteFramePtr createWithTexture(TexturePtr texture, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const TexturePtr& getTexturePtr() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }

private:
    SpriteFrame(TexturePtr texture, const Rect& rect) : m_texture(std::move(texture)), m_rect(rect) {}
    TexturePtr m_texture;
    Rect m_rect;
};

}  // namespace lumi
