#pragma once
// An off-screen picture that nodes are drawn into and that shows as a sprite (a child of this node).
//
//   RenderTexture::create(w, h)   w x h design units = pixels, transparent black; anchor (0.5, 0.5), so its
//                                 position is the picture's centre
//   begin() ... end()             draws in between go into the picture
//   visitNode(node)               draws a node and its subtree (between begin and end) with the node's own
//                                 transform in its parent, as if the parent sat at the origin: a child of a
//                                 layer lands where it shows in that layer
//   clear(r, g, b, a)             whole picture to that colour (0..1); beginWithClear = begin + clear.
//                                 Cleared to transparent outside begin/end, the target gives its storage
//                                 back until it is drawn into again (a target never drawn into has none)
//   setColorMask(r, g, b, a)      channels the following draws may change until restored; done with blend
//                                 factors (a masked part keeps the destination), see BlendFunc.hpp
//   getSprite()                   the sprite showing it; blend default (ONE, ONE_MINUS_SRC_ALPHA)
//   saveToFile(name)              PNG with alpha; a bare name goes into the writable directory
//
// Without a GPU device (headless, no on-demand device) the picture stays empty and drawing does nothing.

#include <optional>
#include <string>

#include "engine/core/Node.hpp"
#include "engine/platform/Image.hpp"
#include "engine/render/BlendFunc.hpp"
#include "engine/render/Sprite.hpp"

namespace lumi {

class RenderTexture : public Node {
public:
    static Ref<RenderTexture> create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return m_ctx != nullptr; }
    void visitNode(Node* node);
    void clear(float r, float g, float b, float a);
    void setColorMask(bool r, bool g, bool b, bool a);

    Sprite* getSprite() const { return m_sprite.get(); }
    Texture* getTexture() const { return m_texture.get(); }
    std::optional<Image> newImage();
    bool saveToFile(const std::string& fileName);

    const char* typeName() const override { return "RenderTexture"; }

private:
    TexturePtr m_texture;
    Ref<Sprite> m_sprite;
    RenderContext* m_ctx = nullptr;
};

}  // namespace lumi
