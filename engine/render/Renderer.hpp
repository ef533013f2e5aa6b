#pragma once
// Draws the running scene and owns the drawing state shared by render targets and screenshots.
//
//   setDevice(device)          the window's device (windowed runs); not owned
//   setOffscreenOnDemand(on)   headless runs: an own off-screen device is made the first time pixels are
//                              needed (a render target painted, a screenshot taken); without it those
//                              draw nothing
//   drawFrame(scene)           one frame into the back buffer: clear (unless an opaque background covers
//                              it, see RenderContext), the scene through the exact-fit
//                              design-to-window mapping (each axis stretched on its own), flush
//   renderToImage / saveScreenshot   the scene drawn off-screen at a fixed pixel size
//   setLeaveOutHidden(on)      frames leave out what later opaque pictures hide (RenderContext); on
//                              unless the environment sets LUMI_DRAW_HIDDEN=1, to compare the two
//   windowToDesign(point, window)    the inverse mapping for pointer input
//
// Design space: 1024 x 768 units, origin bottom left. The mapping is computed once per frame and applied
// to every vertex; nodes never see pixels.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/platform/GpuDevice.hpp"
#include "engine/render/RenderContext.hpp"

namespace lumi {

class Node;
class Texture;

class Renderer {
public:
    static Renderer& getInstance();

    void setDevice(GpuDevice* device);
    void setOffscreenOnDemand(bool enabled) { m_onDemand = enabled; }
    void setLeaveOutHidden(bool on) { m_leaveOutHidden = on; }
    bool isOffscreenOnDemand() const { return m_onDemand; }
    // The device in use, or null; never creates one.
    GpuDevice* currentDevice() const { return m_device; }
    // True while the device in use is the on-demand one of a headless run.
    bool usesOnDemandDevice() const { return m_device && m_device == m_owned.get(); }
    // The device in use, creating the on-demand one when allowed.
    GpuDevice* acquireDevice();
    // Drops the on-demand device (tests, shutdown); textures re-create their GPU copies when needed.
    void releaseOwnedDevice();

    // Exact fit: design (0,0) is the target's bottom-left pixel corner, (w,h) its top-right.
    static Affine designToTarget(Size design, PixelSize target);
    static Vec2 windowToDesign(Vec2 windowPoint, PixelSize windowSize);

    void drawFrame(Node* scene, Color4B clearColor = {0, 0, 0, 255});
    // As drawFrame, but when the frame would look exactly as the last one drawn this way (same batches,
    // no texture changed, no redraw requested) nothing is sent and false is returned: the caller keeps
    // the picture on screen instead of presenting.
    bool drawFrameIfChanged(Node* scene, Color4B clearColor = {0, 0, 0, 255});
    // The next drawFrameIfChanged draws whatever it finds (window exposed, resized, context restored).
    void requestRedraw() { m_redrawRequested = true; }
    std::optional<Image> renderToImage(Node* root, PixelSize size, Color4B clearColor = {0, 0, 0, 255});
    bool saveScreenshot(Node* scene, const std::string& path, PixelSize size = {1024, 768});

    // Render-target nesting (RenderTexture::begin/end). The pending drawing of the outer level is flushed
    // first; the target's view maps its own units 1:1 to pixels, origin bottom left. Null without a device.
    RenderContext* beginTarget(Texture& target);
    void endTarget();
    bool isDrawingTarget() const { return !m_stack.empty(); }

    const RenderStats& lastFrameStats() const { return m_lastStats; }
    // Every batch of the frames drawn from now on (render targets' included) goes past it too; an empty
    // function stops it.
    void setBatchObserver(BatchObserver observer) { m_observer = std::move(observer); }

private:
    Renderer() = default;
    struct Level {
        std::unique_ptr<RenderContext> ctx;
        GpuTexture* target = nullptr;
    };
    RenderContext& push(GpuDevice* device, GpuTexture* target, const Affine& view, PixelSize size);
    void pop();

    GpuDevice* m_device = nullptr;
    std::unique_ptr<GpuDevice> m_owned;
    bool m_onDemand = false;
    static bool leaveOutHiddenByDefault();
    bool m_leaveOutHidden = leaveOutHiddenByDefault();
    bool m_onDemandFailed = false;
    std::vector<Level> m_stack;
    std::vector<std::unique_ptr<RenderContext>> m_spare;  // reused contexts keep their buffers
    RenderStats m_lastStats;
    uint64_t m_lastSignature = 0;
    bool m_redrawRequested = true;
    BatchObserver m_observer;
};

}  // namespace lumi
