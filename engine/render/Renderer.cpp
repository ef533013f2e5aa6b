/*
 * Draws a node tree into the window, an image or a render target, on one shared device. Each
 * drawing job is a level on m_stack: push makes a context with its view and sets the device's
 * target, the nodes are visited, and pop flushes and goes back to the outer level's target. Levels
 * nest, because a visited node may paint a render target in the middle of a frame, so each push
 * needs its pop in reverse order. Window frames use the device that is already set, while images
 * and render targets may create the on-demand one through acquireDevice.
 */
#include "engine/render/Renderer.hpp"

#include "engine/core/AppConfig.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"

#include <cstdlib>
#include <string_view>

namespace lumi {
namespace {
// Milliseconds per frame, spent before the scene is visited; a larger value finishes loading
// sooner but lengthens those frames.
constexpr double kUploadBudgetMs = 3.0;
}  // namespace

Renderer& Renderer::getInstance() {
    static Renderer s;
    return s;
}

// Only the exact value "1" turns leaving out off; unset, empty or "true" keep it on. It is read
// once, when the singleton is built.
bool Renderer::leaveOutHiddenByDefault() {
    const char* drawHidden = std::getenv("LUMI_DRAW_HIDDEN");
    return !(drawHidden && std::string_view(drawHidden) == "1");
}

// Any device other than the owned one, null included, destroys the on-demand device. The redraw
// request makes the next drawFrameIfChanged send its frame even if the signature matches.
void Renderer::setDevice(GpuDevice* device) {
    m_redrawRequested = true;
    m_device = device;
    if (device != m_owned.get()) m_owned.reset();
}

// A failed creation is remembered, so later calls return null at once instead of trying and
// logging for each render target.
GpuDevice* Renderer::acquireDevice() {
    if (m_device || !m_onDemand || m_onDemandFailed) return m_device;
    m_owned = GpuDevice::createOffscreen({int(appConfig().designSize.width), int(appConfig().designSize.height)},
                                         VideoBackend::Offscreen);
    if (!m_owned) {
        m_onDemandFailed = true;
        logLine("render: no off-screen device; render targets and screenshots stay empty");
        return nullptr;
    }
    m_device = m_owned.get();
    return m_device;
}

void Renderer::releaseOwnedDevice() {
    if (!m_owned) return;
    // Cleared before the reset so that m_device never dangles; a window device set from outside
    // stays in use.
    if (m_device == m_owned.get()) m_device = nullptr;
    m_owned.reset();
    m_onDemandFailed = false;
}

// Flips y, since target rows count from the top. With design 1024 x 768 and target 2048 x 1536, a
// = 2, d = -2 and ty = 1536: design y 0 lands on 1536 and y 768 on 0. An empty design side falls
// back to scale 1.
Affine Renderer::designToTarget(Size design, PixelSize target) {
    Affine m;
    m.a = design.width > 0 ? float(target.width) / design.width : 1;
    m.d = design.height > 0 ? -float(target.height) / design.height : -1;
    m.ty = float(target.height);
    return m;
}

// In a 2048 x 1536 window, point (1024, 384) becomes (512, 576). A window without area returns the
// point unchanged, which avoids dividing by zero.
Vec2 Renderer::windowToDesign(Vec2 p, PixelSize window) {
    if (window.width <= 0 || window.height <= 0) return p;
    const Size design = appConfig().designSize;
    return {p.x * design.width / float(window.width),
            (float(window.height) - p.y) * design.height / float(window.height)};
}

RenderContext& Renderer::push(GpuDevice* device, GpuTexture* target, const Affine& view, PixelSize size) {
    // The outer level's pending draws must go out before the target changes, or they would land in
    // the new one.
    if (!m_stack.empty()) m_stack.back().ctx->flush();
    std::unique_ptr<RenderContext> ctx;
    if (!m_spare.empty()) {
        ctx = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        ctx = std::make_unique<RenderContext>();
    }
    ctx->reset(device, view, size);
    ctx->setBatchObserver(&m_observer);
    ctx->setLeaveOutHidden(m_leaveOutHidden);
    if (device) device->setTarget(target);
    m_stack.push_back({std::move(ctx), target});
    // The context lives on the heap, so this reference survives m_stack growing under nested
    // pushes.
    return *m_stack.back().ctx;
}

void Renderer::pop() {
    if (m_stack.empty()) return;
    Level top = std::move(m_stack.back());
    m_stack.pop_back();
    GpuDevice* device = top.ctx->device();
    // Flushed while the level's own target is still set; only then is the outer target, or the
    // back buffer for the last level, put back.
    top.ctx->flush();
    if (device) device->setTarget(m_stack.empty() ? nullptr : m_stack.back().target);
    m_spare.push_back(std::move(top.ctx));
}

void Renderer::drawFrame(Node* scene, Color4B clearColor) {
    if (!m_device) return;
    // Pictures decoded on workers since the last frame go up a slice at a time, so a scene change spreads
    // its uploads over the fade instead of one long frame.
    TextureCache::getInstance()->uploadDecoded(*m_device, kUploadBudgetMs);
    const PixelSize size = m_device->targetSize();
    RenderContext& ctx = push(m_device, nullptr, designToTarget(appConfig().designSize, size), size);
    ctx.setRecording(true);  // the whole frame is seen before it is sent: its hidden parts are left out
    ctx.clearFirst(clearColor);
    if (scene) scene->visit(ctx, Affine::identity(), 255);
    ctx.flush();
    ctx.submitRecorded();
    m_lastStats = ctx.stats();
    pop();
}

// The frame is recorded and visited in full each time; only the sending is skipped. lastFrameStats
// then keeps the numbers of the last frame sent.
bool Renderer::drawFrameIfChanged(Node* scene, Color4B clearColor) {
    if (!m_device) return false;
    TextureCache::getInstance()->uploadDecoded(*m_device, kUploadBudgetMs);
    const PixelSize size = m_device->targetSize();
    RenderContext& ctx = push(m_device, nullptr, designToTarget(appConfig().designSize, size), size);
    ctx.setRecording(true);
    ctx.clearFirst(clearColor);
    if (scene) scene->visit(ctx, Affine::identity(), 255);
    ctx.flush();
    // Counted after the visit: render targets painted while visiting change what the frame shows.
    const uint64_t extras[] = {
        m_device->contentChangeCount(), uint64_t(size.width), uint64_t(size.height),
        uint64_t(clearColor.r) << 24 | uint64_t(clearColor.g) << 16 | uint64_t(clearColor.b) << 8 | clearColor.a};
    uint64_t signature = ctx.recordedSignature();
    // Multiplying after each xor makes the order of the values count, so swapped width and height
    // do not simply cancel out.
    for (uint64_t v : extras) signature = (signature ^ v) * 1099511628211ull;
    const bool changed = m_redrawRequested || signature != m_lastSignature;
    if (changed) {
        ctx.submitRecorded();
        m_lastSignature = signature;
        m_redrawRequested = false;
        m_lastStats = ctx.stats();
    }
    pop();
    return changed;
}

std::optional<Image> Renderer::renderToImage(Node* root, PixelSize size, Color4B clearColor) {
    GpuDevice* device = acquireDevice();
    if (!device) return std::nullopt;
    auto target = device->createTarget(size);
    if (!target) return std::nullopt;
    RenderContext& ctx = push(device, target.get(), designToTarget(appConfig().designSize, size), size);
    ctx.setRecording(true);
    ctx.clearFirst(clearColor);
    if (root) root->visit(ctx, Affine::identity(), 255);
    ctx.flush();
    ctx.submitRecorded();
    m_lastStats = ctx.stats();
    // Must come before pop, which switches the device to the outer target. The local target
    // outlives both calls.
    auto img = device->readPixels();
    pop();
    return img;
}

bool Renderer::saveScreenshot(Node* scene, const std::string& path, PixelSize size) {
    auto img = renderToImage(scene, size);
    if (!img) {
        logLine("render: no screenshot for %s: nothing to draw with", path.c_str());
        return false;
    }
    return img->savePng(path);
}

// Without a device or GPU texture a level is still pushed, with a context that has no device, so
// the returned pointer is not null and endTarget is needed all the same.
RenderContext* Renderer::beginTarget(Texture& target) {
    GpuDevice* device = acquireDevice();
    GpuTexture* gpu = device ? target.gpuForDrawingInto(*device) : nullptr;
    PixelSize size = target.getPixelSize();
    Affine view;  // target units are pixels, origin bottom left
    view.d = -1;
    view.ty = float(size.height);
    return &push(gpu ? device : nullptr, gpu, view, size);
}

void Renderer::endTarget() { pop(); }

}  // namespace lumi
