/*
 * Lets nodes be drawn into a texture that a child sprite then shows. Drawing is bracketed: begin()
 * borrows a RenderContext from the renderer, visitNode() draws through it, and end() flushes it,
 * passes what was touched to the texture and gives the target back. A non-null m_ctx is the sole
 * sign that drawing is open, and the other calls test it. Clearing and reading pixels also need a
 * device behind the context.
 */
#include "engine/render/RenderTexture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {
namespace {

// Clamps before scaling, so out-of-range channels saturate; 0.5 gives 127.5, which rounds to 128.
uint8_t unit(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

RenderTexture::RenderTexture() { setAnchorPoint({0.5f, 0.5f}); }

RenderTexture::~RenderTexture() {
    // Destroyed between begin() and end(), it still has to close the target the renderer has open.
    if (m_ctx) Renderer::getInstance().endTarget();
}

Ref<RenderTexture> RenderTexture::create(int width, int height) {
    Ref<RenderTexture> rt = makeRef<RenderTexture>();
    width = std::max(width, 1), height = std::max(height, 1);
    static unsigned serial = 0;
    // The serial gives each target its own name, even among targets of equal size.
    rt->m_texture = Texture::createRenderTarget("render-target:" + std::to_string(++serial), {width, height});
    rt->m_texture->setCleared(true);  // a new target starts transparent
    rt->m_sprite = Sprite::createWithTexture(rt->m_texture);
    rt->m_sprite->setPosition(float(width) / 2, float(height) / 2);
    rt->setContentSize(Size(float(width), float(height)));
    rt->addChild(rt->m_sprite);
    return rt;
}

void RenderTexture::begin() {
    if (m_ctx) {
        logLine("render: render target begun twice");
        return;
    }
    m_ctx = Renderer::getInstance().beginTarget(*m_texture);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (m_ctx && m_ctx->device()) {
        const Color4B c{unit(r), unit(g), unit(b), unit(a)};
        m_ctx->device()->clear(c);
        m_texture->setCleared(c == Color4B{0, 0, 0, 0});
        // Forgets earlier bounds, so end() reports just what is drawn after the clear.
        m_ctx->resetDrawnBounds();
    }
}

void RenderTexture::end() {
    if (!m_ctx) return;
    m_ctx->flush();
    // Pixels the draws may have touched, with two more for filtering across their edge.
    std::vector<Rect> boxes;
    boxes.reserve(m_ctx->drawnBoxes().size());
    for (const Rect& drawn : m_ctx->drawnBoxes())
        boxes.push_back(Rect(std::floor(drawn.minX()) - 2, std::floor(drawn.minY()) - 2,
                             std::ceil(drawn.maxX()) - std::floor(drawn.minX()) + 4,
                             std::ceil(drawn.maxY()) - std::floor(drawn.minY()) + 4));
    m_texture->addDrawnBoxes(boxes);
    m_texture->changeOpacity(m_ctx->opacityChanges());
    // The context's lists must be read before this point, as the context is not used once the
    // target is handed back.
    m_ctx = nullptr;
    Renderer::getInstance().endTarget();
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!m_ctx) {
        logLine("render: drawing into a render target outside begin/end");
        return;
    }
    Node* parent = node->getParent();
    // The node is drawn without its parent being visited, so the parent's opacity is fetched here,
    // and its transform is left out.
    uint8_t inherited = parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
    node->visit(*m_ctx, Affine::identity(), inherited);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasDrawing = m_ctx != nullptr;
    // Compares rounded bytes, so an alpha of 0.001 counts as zero.
    if (!wasDrawing && unit(a) == 0 && unit(r) == 0 && unit(g) == 0 && unit(b) == 0) {
        // Transparent everywhere is what a target without storage shows: the storage goes until the next
        // draw into it makes a new, transparent one.
        m_texture->releaseTargetStorage();
        return;
    }
    if (!wasDrawing) begin();
    if (m_ctx && m_ctx->device()) {
        // Sends pending batches first; otherwise they would land on top of the clear.
        m_ctx->flush();
        const Color4B c{unit(r), unit(g), unit(b), unit(a)};
        m_ctx->device()->clear(c);
        m_texture->setCleared(c == Color4B{0, 0, 0, 0});
        m_ctx->resetDrawnBounds();
    }
    if (!wasDrawing) end();
}

void RenderTexture::setColorMask(bool r, bool g, bool b, bool a) {
    if (!m_ctx) {
        logLine("render: colour mask set outside begin/end");
        return;
    }
    m_ctx->setColorMask({r, g, b, a});
}

std::optional<Image> RenderTexture::newImage() {
    GpuDevice* device = Renderer::getInstance().acquireDevice();
    // Refused while drawing is open, since the begin() and end() pair below would close the
    // caller's session.
    if (!device || m_ctx) return std::nullopt;
    begin();
    std::optional<Image> img;
    if (m_ctx && m_ctx->device()) img = m_ctx->device()->readPixels();
    end();
    return img;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    std::string path = fileName;
    if (!path.empty() && path[0] != '/') path = FileUtils::getInstance()->getWritablePath() + fileName;
    auto img = newImage();
    if (!img) {
        logLine("render: nothing to save to %s", path.c_str());
        return false;
    }
    return img->savePng(path);
}

}  // namespace lumi
