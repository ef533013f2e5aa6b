#pragma once
// The GPU device: an SDL_Renderer (opengl preferred, then opengles2, software as a last resort) that the
// render module drives with textured triangle batches.
//
//   createOffscreen(size, backend)   a device with a hidden window of `size`, for tests, screenshots and
//                                    headless runs; VideoBackend::Offscreen never touches a display server
//                                    (SDL's offscreen video driver, GL through EGL)
//   Window::device()                 the device that draws into a visible window
//   createTexture / createTarget     static textures from images, render-target textures
//   setTarget(t) / setTarget(null)   draw into a target texture or the back buffer
//   draw(tex, vertices, indices, blend)  one batch; vertices in pixels of the current target
//   readPixels()                     RGBA of the whole current target (flushes pending draws)
//   supportsBlend(blend)             whether the driver can do it; unsupported ones fall back to
//                                    straight alpha and are logged once
//   primeDraw(tex, blend)            a draw that changes no pixel, so the driver prepares that state
//   drawStatesSeen()                 every distinct GpuDrawState the device has drawn with
//   compileAhead(states)             has a worker with a GL context of its own draw `states` first, so
//                                    that this device's first draw of each finds the driver's shader
//                                    cache filled (ShaderCompileWorker); at most once per device
//
// Not thread-safe: the engine thread owns the device.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/platform/GpuTexture.hpp"
#include "engine/platform/GpuTypes.hpp"
#include "engine/platform/Image.hpp"

struct SDL_Window;

namespace lumi {

// What a software GL driver compiles a separate pixel pipeline for, the first time a draw uses it: where
// the draw goes, what kind of texture it samples and how it blends. Texture format and filtering are the
// same for every texture the device makes; whether each side is a power of two is not (the sampler's
// code differs). Sizes beyond that do not matter, nor whether the texture is a render target.
enum class GpuTargetKind : uint8_t { BackBuffer, RenderTarget };
enum class GpuTextureKind : uint8_t { None, NoSidePowerOfTwo, WidthPowerOfTwo, HeightPowerOfTwo, BothPowerOfTwo };

struct GpuDrawState {
    GpuTargetKind target = GpuTargetKind::BackBuffer;
    GpuTextureKind texture = GpuTextureKind::None;
    GpuBlend blend;
    constexpr bool operator==(const GpuDrawState&) const = default;
};

GpuTextureKind textureKindOf(PixelSize size);
// A small texture of that kind, for drawing a state without a picture of the game (the shader warm-up).
PixelSize smallTextureSizeOf(GpuTextureKind kind);
std::string describeDrawState(const GpuDrawState& state);

enum class VideoBackend {
    Auto,       // the video system already running, else the display server if there is one, else offscreen
    Offscreen,  // SDL's offscreen driver (unless video is already running with another driver)
};

class ShaderCompileWorker;

class GpuDevice {
public:
    static std::unique_ptr<GpuDevice> createOffscreen(PixelSize size, VideoBackend backend = VideoBackend::Auto);
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;
    ~GpuDevice();

    const std::string& driverName() const;
    const std::string& videoDriverName() const;
    bool isSoftware() const;
    bool supportsBlend(const GpuBlend& blend);

    std::unique_ptr<GpuTexture> createTexture(const Image& image);
    std::unique_ptr<GpuTexture> createTarget(PixelSize size);

    bool setTarget(GpuTexture* target);
    GpuTexture* target() const;
    PixelSize targetSize() const;  // the current target's size, or the back buffer's

    void clear(Color4B color);
    // indices may be empty (then vertices are taken three at a time). tex may be null (flat colour).
    void draw(GpuTexture* tex, std::span<const GpuVertex> vertices, std::span<const int> indices,
              const GpuBlend& blend);
    // Sends `tex` (null: flat colour) with `blend` to the current target as zero-area triangles, one
    // inside the target and one reaching far past its edges: no pixel changes, but the driver builds what
    // that state needs now rather than in a later frame. Not counted as a draw or a content change.
    void primeDraw(GpuTexture* tex, const GpuBlend& blend);
    // Every distinct state drawn so far (primeDraw's not included), in first-use order.
    const std::vector<GpuDrawState>& drawStatesSeen() const { return m_statesSeen; }
    // Only where it can pay: a window on X11 drawn with GL, the driver's disk shader cache on, and
    // LUMI_COMPILE_WORKER not 0. True when the device has a worker (the first call starts it, later ones
    // start no other); false when it has none, and then nothing changes.
    bool compileAhead(const std::vector<GpuDrawState>& states);
    // The worker compileAhead started for this very list, or null.
    const ShaderCompileWorker* compileWorkerFor(const std::vector<GpuDrawState>& states) const;

    std::optional<Image> readPixels();
    void flush();
    void present();

    // After SDL reports a device reset every texture is invalid; owners re-create theirs on next use.
    void markDeviceReset();

    uint64_t drawCallCount() const;
    // Grows whenever texture contents may have changed (a texture made, a draw into a target, a reset),
    // so a caller can tell two frames with equal vertices apart.
    uint64_t contentChangeCount() const;
    void resetDrawCallCount();

    // Identity used by textures to tell which device they belong to.
    const detail::DeviceState* state() const { return m_state.get(); }

private:
    friend class Window;
    friend void drawRawQuadBatch(GpuDevice&, GpuTexture*, std::span<const GpuVertex>, std::span<const int>);
    explicit GpuDevice(std::shared_ptr<detail::DeviceState> state);
    static std::unique_ptr<GpuDevice> createForWindow(SDL_Window* window, bool vsync);
    static std::unique_ptr<GpuDevice> createOnWindow(std::shared_ptr<detail::DeviceState> state, bool vsync);
    int sdlBlendFor(const GpuBlend& blend);
    // Applies the blend to the texture (or the flat-colour draws); false when the texture is unusable.
    bool applyBlend(GpuTexture* tex, const GpuBlend& blend);
    void noteDrawState(GpuTexture* tex, const GpuBlend& blend);

    std::shared_ptr<detail::DeviceState> m_state;
    std::vector<GpuDrawState> m_statesSeen;
    GpuDrawState m_lastState;
    bool m_lastStateValid = false;
    bool m_compileAheadAsked = false;
    // Last, so it stops before the renderer and window it read from go.
    std::unique_ptr<ShaderCompileWorker> m_compileWorker;
};

}  // namespace lumi
