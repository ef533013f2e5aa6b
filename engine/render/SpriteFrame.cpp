/*
 * Builds sprite frames from a cached file image or a given texture. The factories end in
 * createWithTexture, which refuses a null texture, so a frame holds one and Sprite::setSpriteFrame
 * can read its name unchecked.
 */
#include "engine/render/SpriteFrame.hpp"

#include "engine/render/TextureCache.hpp"

namespace lumi {

SpriteFramePtr SpriteFrame::create(std::string_view file) {
    TexturePtr tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return nullptr;
    // Read before the texture is moved into the frame.
    Size s = tex->getContentSize();
    return createWithTexture(std::move(tex), Rect(0, 0, s.width, s.height));
}

SpriteFramePtr SpriteFrame::create(std::string_view file, const Rect& rect) {
    TexturePtr tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return nullptr;
    return createWithTexture(std::move(tex), rect);
}

SpriteFramePtr SpriteFrame::createWithTexture(TexturePtr texture, const Rect& rect) {
    if (!texture) return nullptr;
    return SpriteFramePtr(new SpriteFrame(std::move(texture), rect));
}

}  // namespace lumi
