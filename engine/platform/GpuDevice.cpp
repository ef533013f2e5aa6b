/*
 * Drives an SDL_Renderer with triangle batches, around one state object shared by the device and
 * the textures it makes. Both ways of creating a device fill in a DeviceState and meet in
 * createOnWindow, which tries the ranked render drivers until one yields a renderer. Textures hold
 * that state weakly, with the generation they were made in, so they can tell when the device is
 * gone or was reset. A draw resolves its blend through a cache, records the distinct pipeline
 * state, submits the geometry and updates the counters. The recorded states have the form
 * compileAhead takes for its worker.
 */
#include "engine/platform/GpuDevice.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/core/AppConfig.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/ShaderCompileWorker.hpp"
#include "engine/platform/detail/DeviceState.hpp"

namespace lumi {

// draw() passes GpuVertex arrays to SDL by reinterpret_cast, so size and member offsets must match
// SDL_Vertex exactly; a change to either struct has to fail here, not garble vertices.
static_assert(sizeof(GpuVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(GpuVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(GpuVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value outside the enum. With no default case in the switch, compilers can
    // warn when a new factor is not handled.
    return SDL_BLENDFACTOR_ONE;
}

// SDL's built-in modes work on every driver (the software one too); anything else must be composed.
SDL_BlendMode composeBlend(const GpuBlend& b) {
    using F = BlendFactor;
    if (b == GpuBlend::straightAlpha()) return SDL_BLENDMODE_BLEND;
    if (b == GpuBlend::opaque()) return SDL_BLENDMODE_NONE;
    if (b == GpuBlend::additive()) return SDL_BLENDMODE_ADD;
    // The result is destination times source colour with destination alpha kept: source 0.5 over
    // destination 0.8 gives 0.4. That is SDL's MOD mode.
    if (b == GpuBlend{F::Zero, F::SrcColor, F::Zero, F::One}) return SDL_BLENDMODE_MOD;
    // Composing only encodes the factors into a mode value; whether the renderer accepts it is
    // found out in sdlBlendFor.
    return SDL_ComposeCustomBlendMode(toSdl(b.srcColor), toSdl(b.dstColor), SDL_BLENDOPERATION_ADD,
                                      toSdl(b.srcAlpha), toSdl(b.dstAlpha), SDL_BLENDOPERATION_ADD);
}

std::string describeBlend(const GpuBlend& b) {
    return std::string("colour ") + blendFactorName(b.srcColor) + "/" + blendFactorName(b.dstColor) + ", alpha " +
           blendFactorName(b.srcAlpha) + "/" + blendFactorName(b.dstAlpha);
}

// Preference: GL first (custom blend modes), then GLES2, then whatever else, software last.
std::vector<int> driverOrder() {
    std::vector<std::pair<int, int>> ranked;  // (rank, index)
    // Null when the hint is unset, and then no driver gets rank 0.
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        std::string name = info.name;
        // Drivers not named below land between opengles2 and software.
        int rank = 3;
        if (wanted && name == wanted)
            rank = 0;
        else if (name == "opengl")
            rank = 1;
        else if (name == "opengles2")
            rank = 2;
        else if (name == "software")
            rank = 5;
        ranked.push_back({rank, i});
    }
    // Pairs compare by rank, then index, so drivers of equal rank keep SDL's own order: (3,0),
    // (1,1), (5,2) gives the order 1, 0, 2.
    std::stable_sort(ranked.begin(), ranked.end());
    std::vector<int> order;
    for (auto& r : ranked) order.push_back(r.second);
    return order;
}

// The blend modes the game's painting needs; a driver that lacks one is named at start.
void logBlendSupport(GpuDevice& dev) {
    struct Wanted {
        const char* name;
        GpuBlend blend;
    };
    static const Wanted kWanted[] = {
        {"straight alpha", GpuBlend::straightAlpha()},
        {"premultiplied alpha", GpuBlend::premultiplied()},
        {"erase alpha", GpuBlend::eraseAlpha()},
        {"erase by colour", GpuBlend::eraseByColor()},
    };
    std::string missing;
    // Each query also leaves its answer in the blend cache, so the first real draw with one of
    // these modes needs no probing.
    for (auto& w : kWanted)
        if (!dev.supportsBlend(w.blend)) missing += std::string(missing.empty() ? "" : ", ") + w.name;
    if (!missing.empty())
        logLine("platform: render driver %s cannot blend: %s (drawn with straight alpha instead)",
                dev.driverName().c_str(), missing.c_str());
}

}  // namespace

const char* blendFactorName(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return "ZERO";
        case BlendFactor::One:
            return "ONE";
        case BlendFactor::SrcColor:
            return "SRC_COLOR";
        case BlendFactor::OneMinusSrcColor:
            return "ONE_MINUS_SRC_COLOR";
        case BlendFactor::SrcAlpha:
            return "SRC_ALPHA";
        case BlendFactor::OneMinusSrcAlpha:
            return "ONE_MINUS_SRC_ALPHA";
        case BlendFactor::DstColor:
            return "DST_COLOR";
        case BlendFactor::OneMinusDstColor:
            return "ONE_MINUS_DST_COLOR";
        case BlendFactor::DstAlpha:
            return "DST_ALPHA";
        case BlendFactor::OneMinusDstAlpha:
            return "ONE_MINUS_DST_ALPHA";
    }
    return "?";
}

GpuTextureKind textureKindOf(PixelSize size) {
    // A power of two has a single bit set, so n & (n - 1) clears it to zero: 8 & 7 is 0, but 6 & 5
    // is 4. Zero and negative sizes are ruled out first.
    auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    const bool w = powerOfTwo(size.width), h = powerOfTwo(size.height);
    if (w && h) return GpuTextureKind::BothPowerOfTwo;
    if (w) return GpuTextureKind::WidthPowerOfTwo;
    if (h) return GpuTextureKind::HeightPowerOfTwo;
    return GpuTextureKind::NoSidePowerOfTwo;
}

// Inverse of textureKindOf for the four textured kinds: 4 is the power-of-two side and 3 the
// other, so {4, 3} maps back to WidthPowerOfTwo. None has no texture and just gets a valid size.
PixelSize smallTextureSizeOf(GpuTextureKind kind) {
    switch (kind) {
        case GpuTextureKind::NoSidePowerOfTwo:
            return {3, 3};
        case GpuTextureKind::WidthPowerOfTwo:
            return {4, 3};
        case GpuTextureKind::HeightPowerOfTwo:
            return {3, 4};
        case GpuTextureKind::BothPowerOfTwo:
        case GpuTextureKind::None:
            break;
    }
    return {4, 4};
}

std::string describeDrawState(const GpuDrawState& state) {
    // Indexed by the enum's value, so the entries must stay in the order of GpuTextureKind.
    static const char* const kTextures[] = {"flat colour", "texture", "texture of power-of-two width",
                                            "texture of power-of-two height", "power-of-two texture"};
    return std::string(state.target == GpuTargetKind::BackBuffer ? "back buffer" : "render target") + ", " +
           kTextures[int(state.texture)] + ", " + describeBlend(state.blend);
}

// ---- GpuTexture ----

GpuTexture::GpuTexture(SDL_Texture* tex, std::weak_ptr<detail::DeviceState> state, uint32_t generation,
                       PixelSize size, bool target)
    : m_tex(tex), m_state(std::move(state)), m_generation(generation), m_size(size), m_target(target) {}

// Textures may outlive their device: the weak pointer then no longer locks and the SDL handle must
// not be touched, since destroying a renderer frees its textures.
GpuTexture::~GpuTexture() {
    auto st = m_state.lock();
    if (!st || !m_tex) return;  // the renderer already freed it
    // Unbind before destroying, or the shared state would keep a dangling target pointer that
    // later draws and targetSize would follow.
    if (st->target == this) {
        SDL_SetRenderTarget(st->renderer.get(), nullptr);
        st->target = nullptr;
    }
    SDL_DestroyTexture(m_tex);  // after a device reset the handle still exists, only its contents are lost
}

// False once the device is gone or markDeviceReset has raised the generation since this texture
// was made.
bool GpuTexture::isValid() const {
    auto st = m_state.lock();
    return st && st->generation == m_generation;
}

// Compares the address of the shared state, which is unique to a device while it lives.
bool GpuTexture::belongsTo(const GpuDevice& device) const {
    auto st = m_state.lock();
    return st && st.get() == device.state();
}

// ---- GpuDevice ----

GpuDevice::GpuDevice(std::shared_ptr<detail::DeviceState> state) : m_state(std::move(state)) {}
// Defined here because the header only forward-declares ShaderCompileWorker, and destroying the
// unique_ptr needs the complete type.
GpuDevice::~GpuDevice() = default;

// Expects st->window to be set already. Returns null, after one log line with every driver's
// error, when no renderer can be created.
std::unique_ptr<GpuDevice> GpuDevice::createOnWindow(std::shared_ptr<detail::DeviceState> st, bool vsync) {
    // Setting a driver explicitly turns SDL's command batching off unless asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    std::string errors;
    for (int index : driverOrder()) {
        SDL_RendererInfo info;
        SDL_GetRenderDriverInfo(index, &info);
        st->renderer.reset(SDL_CreateRenderer(st->window, index, flags));
        if (st->renderer) break;
        // Read the error straight after the failed attempt, since the next driver tried may
        // overwrite it.
        errors += std::string(info.name) + ": " + SDL_GetError() + "; ";
    }
    if (!st->renderer) {
        logLine("platform: no render driver works: %s", errors.c_str());
        return nullptr;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(st->renderer.get(), &info);
    st->driver = info.name;
    st->videoDriver = detail::SdlVideo::currentDriver();
    st->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || st->driver == "software";
    // A one-pixel texture that is never drawn; sdlBlendFor sets blend modes on it to learn whether
    // the renderer accepts them.
    st->probe = SDL_CreateTexture(st->renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    logLine("platform: render driver %s on video driver %s", st->driver.c_str(), st->videoDriver.c_str());
    // st is moved from here on, so everything that reads or fills it has to come before this line.
    std::unique_ptr<GpuDevice> dev(new GpuDevice(std::move(st)));
    logBlendSupport(*dev);
    return dev;
}

std::unique_ptr<GpuDevice> GpuDevice::createForWindow(SDL_Window* window, bool vsync) {
    auto st = std::make_shared<detail::DeviceState>();
    st->window = window;
    return createOnWindow(std::move(st), vsync);
}

std::unique_ptr<GpuDevice> GpuDevice::createOffscreen(PixelSize size, VideoBackend backend) {
    auto st = std::make_shared<detail::DeviceState>();
    // Video has to be running before the window is created. The state holds it, so it lasts as
    // long as the device's renderer and window need it.
    st->video.emplace(backend == VideoBackend::Offscreen);
    if (!st->video->held()) return nullptr;
    // A zero or negative size becomes 1, so 0x600 asks for a 1x600 window.
    int w = std::max(size.width, 1), h = std::max(size.height, 1);
    st->ownedWindow.reset(SDL_CreateWindow(appConfig().windowTitle.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                           SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_HIDDEN));
    if (!st->ownedWindow) {
        logLine("platform: cannot create an off-screen window: %s", SDL_GetError());
        return nullptr;
    }
    // createOnWindow reads only this plain pointer; ownership stays with ownedWindow. For a
    // visible window that member stays empty, so the device never destroys it.
    st->window = st->ownedWindow.get();
    return createOnWindow(std::move(st), false);
}

const std::string& GpuDevice::driverName() const { return m_state->driver; }
const std::string& GpuDevice::videoDriverName() const { return m_state->videoDriver; }
bool GpuDevice::isSoftware() const { return m_state->software; }

// Returns the SDL mode for a blend, or -1 when the driver refuses it. Refusals are cached too, so
// each distinct blend is probed once and then found by a linear search.
int GpuDevice::sdlBlendFor(const GpuBlend& blend) {
    for (auto& [b, mode] : m_state->blendModes)
        if (b == blend) return mode;
    SDL_BlendMode mode = composeBlend(blend);
    int result = int(mode);
    // SDL_SetTextureBlendMode fails for a mode the renderer does not support, which makes it a
    // test that draws nothing.
    if (m_state->probe && SDL_SetTextureBlendMode(m_state->probe, mode) != 0) result = -1;
    m_state->blendModes.push_back({blend, result});
    return result;
}

bool GpuDevice::supportsBlend(const GpuBlend& blend) { return sdlBlendFor(blend) >= 0; }

std::unique_ptr<GpuTexture> GpuDevice::createTexture(const Image& image) {
    if (image.empty()) return nullptr;
    SDL_Renderer* r = m_state->renderer.get();
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (!tex) {
        logLine("platform: cannot create a %dx%d texture: %s", image.width(), image.height(), SDL_GetError());
        return nullptr;
    }
    // The pitch is in bytes, four per RGBA pixel with no row padding: a 10 pixel wide image has 40
    // bytes per row.
    SDL_UpdateTexture(tex, nullptr, image.data(), image.width() * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++m_state->contentChanges;
    // Stamped with the current generation, so a reset after this point makes the texture invalid.
    return std::unique_ptr<GpuTexture>(new GpuTexture(tex, m_state, m_state->generation, image.size(), false));
}

std::unique_ptr<GpuTexture> GpuDevice::createTarget(PixelSize size) {
    if (size.width <= 0 || size.height <= 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(m_state->renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                         size.width, size.height);
    if (!tex) {
        logLine("platform: cannot create a %dx%d render target: %s", size.width, size.height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // A new target starts transparent, whatever the driver left in fresh memory.
    SDL_Renderer* r = m_state->renderer.get();
    SDL_SetRenderTarget(r, tex);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // Clearing needed the new texture bound. Only SDL's binding changed meanwhile, so
    // m_state->target still names the caller's target and can be put back.
    SDL_SetRenderTarget(r, m_state->target ? m_state->target->m_tex : nullptr);
    ++m_state->contentChanges;
    return std::unique_ptr<GpuTexture>(new GpuTexture(tex, m_state, m_state->generation, size, true));
}

bool GpuDevice::setTarget(GpuTexture* target) {
    // Null skips these checks because it selects the back buffer. A texture from before a reset,
    // or from another device, is refused and the current target stays.
    if (target && (!target->isTarget() || !target->isValid() || !target->belongsTo(*this))) {
        logLine("platform: not a render target of this device");
        return false;
    }
    if (m_state->target == target) return true;
    if (SDL_SetRenderTarget(m_state->renderer.get(), target ? target->m_tex : nullptr) != 0) {
        logLine("platform: cannot switch render target: %s", SDL_GetError());
        return false;
    }
    // Recorded only after SDL has switched, so the pointer keeps matching the real binding when
    // the switch fails.
    m_state->target = target;
    return true;
}

GpuTexture* GpuDevice::target() const { return m_state->target; }

// The back buffer is asked for its output size in pixels, which can differ from the window's size
// on high-density displays.
PixelSize GpuDevice::targetSize() const {
    if (m_state->target) return m_state->target->size();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_state->renderer.get(), &w, &h);
    return {w, h};
}

void GpuDevice::clear(Color4B c) {
    SDL_Renderer* r = m_state->renderer.get();
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r);
    // Only target textures can be sampled later, so clearing the back buffer is not a content
    // change.
    if (m_state->target) ++m_state->contentChanges;
}

// Must run before the geometry is submitted. An unsupported blend still returns true, with
// straight alpha in its place; only an unusable texture returns false.
bool GpuDevice::applyBlend(GpuTexture* tex, const GpuBlend& blend) {
    if (tex && (!tex->belongsTo(*this) || !tex->isValid())) return false;
    int mode = sdlBlendFor(blend);
    if (mode < 0) {
        auto& logged = m_state->loggedUnsupported;
        // The list of blends already reported keeps a refused one from writing a log line on every
        // draw.
        if (std::find(logged.begin(), logged.end(), blend) == logged.end()) {
            logged.push_back(blend);
            logLine("platform: render driver %s cannot blend %s; using straight alpha", m_state->driver.c_str(),
                    describeBlend(blend).c_str());
        }
        mode = SDL_BLENDMODE_BLEND;
    }
    // SDL takes the blend of textured geometry from the texture and that of untextured geometry
    // from the renderer's draw blend mode, hence the two branches.
    if (tex) {
        // SDL records the texture's blend mode with each queued draw, so changing it between batches is safe.
        if (tex->m_blendMode != mode) {
            SDL_SetTextureBlendMode(tex->m_tex, SDL_BlendMode(mode));
            tex->m_blendMode = mode;
        }
    } else {
        SDL_SetRenderDrawBlendMode(m_state->renderer.get(), SDL_BlendMode(mode));
    }
    return true;
}

// Records the blend as requested, even where applyBlend replaced it with straight alpha.
void GpuDevice::noteDrawState(GpuTexture* tex, const GpuBlend& blend) {
    GpuDrawState state{m_state->target ? GpuTargetKind::RenderTarget : GpuTargetKind::BackBuffer,
                       tex ? textureKindOf(tex->size()) : GpuTextureKind::None, blend};
    // Runs of one state are the common case: only a change is looked up.
    if (m_lastStateValid && state == m_lastState) return;
    m_lastState = state;
    m_lastStateValid = true;
    // A linear search keeps first-use order. It runs only on a change: states A, A, B, A search
    // three times and store two entries.
    if (std::find(m_statesSeen.begin(), m_statesSeen.end(), state) == m_statesSeen.end())
        m_statesSeen.push_back(state);
}

void GpuDevice::draw(GpuTexture* tex, std::span<const GpuVertex> vertices, std::span<const int> indices,
                     const GpuBlend& blend) {
    // No vertices means no state change, no recorded state and no count.
    if (vertices.empty()) return;
    if (!applyBlend(tex, blend)) return;
    noteDrawState(tex, blend);
    SDL_RenderGeometry(m_state->renderer.get(), tex ? tex->m_tex : nullptr,
                       reinterpret_cast<const SDL_Vertex*>(vertices.data()), int(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), int(indices.size()));
    ++m_state->drawCalls;
    if (m_state->target) ++m_state->contentChanges;
}

// Submits directly instead of through draw(), which keeps it out of the recorded states and both
// counters.
void GpuDevice::primeDraw(GpuTexture* tex, const GpuBlend& blend) {
    if (!applyBlend(tex, blend)) return;
    // Collinear corners cover no pixel centre: nothing is written whatever the blend. The long one makes
    // the driver clip, which has its own first-use cost.
    const PixelSize size = targetSize();
    // Far enough to pass both side edges at any target size: for 800x600 it is 800 * 4 + 64 =
    // 3264, so the long triangle runs from x = -3264 to 3264.
    const float far = float(std::max(size.width, size.height)) * 4 + 64;
    const SDL_Color white{255, 255, 255, 255};
    // All six corners share y = 0.5, so both triangles have zero area. The first three stay near
    // the top left corner, the last three cross the whole width.
    const SDL_Vertex vertices[6] = {
        {{0.5f, 0.5f}, white, {0, 0}}, {{1.5f, 0.5f}, white, {1, 0}}, {{2.5f, 0.5f}, white, {1, 1}},
        {{-far, 0.5f}, white, {0, 0}}, {{0.5f, 0.5f}, white, {1, 0}}, {{far, 0.5f}, white, {1, 1}},
    };
    SDL_RenderGeometry(m_state->renderer.get(), tex ? tex->m_tex : nullptr, vertices, 6, nullptr, 0);
}

namespace {

// Matches these exact lower-case words only. An unset variable or any other text, such as "NO", is
// neither a no here nor a yes in envSaysYes.
bool envSaysNo(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return false;
    const std::string value = v;
    return value == "0" || value == "false" || value == "no";
}

bool envSaysYes(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return false;
    const std::string value = v;
    return value == "1" || value == "true" || value == "yes";
}

}  // namespace

// The first call settles the answer for the device's lifetime.
bool GpuDevice::compileAhead(const std::vector<GpuDrawState>& states) {
    if (m_compileAheadAsked) return m_compileWorker != nullptr;
    // Set before the checks, so a refusal also sticks: later calls return false without reading
    // the environment again, even with another list of states.
    m_compileAheadAsked = true;
    if (envSaysNo("LUMI_COMPILE_WORKER") || m_state->driver != "opengl" || m_state->videoDriver != "x11")
        return false;
    // Without the driver's disk cache nothing the worker builds would reach this device.
    if (envSaysYes("MESA_SHADER_CACHE_DISABLE") || envSaysYes("MESA_GLSL_CACHE_DISABLE")) return false;
    m_compileWorker = ShaderCompileWorker::start(m_state->window, states);
    return m_compileWorker != nullptr;
}

// Vectors compare element by element, so the same states in another order do not match and give
// null.
const ShaderCompileWorker* GpuDevice::compileWorkerFor(const std::vector<GpuDrawState>& states) const {
    return m_compileWorker && m_compileWorker->states() == states ? m_compileWorker.get() : nullptr;
}

// Reads whatever target is bound, so a caller wanting the back buffer has to select it first. An
// empty target or a failed read gives nothing.
std::optional<Image> GpuDevice::readPixels() {
    PixelSize s = targetSize();
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    Image img(s.width, s.height);
    if (SDL_RenderReadPixels(m_state->renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), s.width * 4) !=
        0) {
        logLine("platform: cannot read pixels: %s", SDL_GetError());
        return std::nullopt;
    }
    return img;
}

void GpuDevice::flush() { SDL_RenderFlush(m_state->renderer.get()); }
void GpuDevice::present() { SDL_RenderPresent(m_state->renderer.get()); }

// Raising the generation makes isValid false for every existing texture at once, without visiting
// them; setTarget and applyBlend then refuse them.
void GpuDevice::markDeviceReset() {
    ++m_state->generation;
    ++m_state->contentChanges;
    // The old target is invalid now, so forgetting it makes targetSize and the content counting
    // treat the back buffer as current.
    m_state->target = nullptr;
    logLine("platform: render device reset; textures will be re-created");
}

uint64_t GpuDevice::drawCallCount() const { return m_state->drawCalls; }
uint64_t GpuDevice::contentChangeCount() const { return m_state->contentChanges; }
// Leaves contentChanges alone: callers compare its values between frames, and a restart could make
// two different contents look equal.
void GpuDevice::resetDrawCallCount() { m_state->drawCalls = 0; }

}  // namespace lumi
