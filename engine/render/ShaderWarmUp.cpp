#include "engine/render/ShaderWarmUp.hpp"

#include <ctime>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/platform/ShaderCompileWorker.hpp"
#include "engine/render/BlendFunc.hpp"

namespace lumi {

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The functions sprites, labels and skeletons are drawn with (and opaque pictures' unblended draw), and
// the paintings' eraser, which the levels also show on screen.
std::vector<BlendFunc> usualFunctions() {
    return {BlendFunc::alphaNonPremultiplied(), BlendFunc::disable(), BlendFunc::alphaPremultiplied(),
            BlendFunc::additive(), BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}};
}

// Every blend function a 2D scene can be given from these factors: replacing, adding and erasing too.
std::vector<BlendFunc> allFunctions() {
    using F = BlendFactor;
    std::vector<BlendFunc> out = usualFunctions();
    for (F src : {F::SrcAlpha, F::One, F::Zero})
        for (F dst : {F::OneMinusSrcAlpha, F::Zero, F::One}) {
            BlendFunc f{src, dst};
            bool listed = false;
            for (const BlendFunc& g : out) listed = listed || g == f;
            if (!listed) out.push_back(f);
        }
    return out;
}

}  // namespace

std::vector<GpuDrawState> ShaderWarmUp::states() {
    // Textures in the order scenes meet them most: trimmed pictures have any size, full-screen ones are
    // 1024 wide, atlas pages are powers of two; a power-of-two height alone is rare (the common three).
    const GpuTextureKind common[] = {GpuTextureKind::NoSidePowerOfTwo, GpuTextureKind::WidthPowerOfTwo,
                                     GpuTextureKind::BothPowerOfTwo};
    const GpuTextureKind kinds[] = {GpuTextureKind::NoSidePowerOfTwo, GpuTextureKind::WidthPowerOfTwo,
                                    GpuTextureKind::BothPowerOfTwo, GpuTextureKind::HeightPowerOfTwo};
    const GpuTargetKind targets[] = {GpuTargetKind::BackBuffer, GpuTargetKind::RenderTarget};
    std::vector<GpuDrawState> out;
    auto addKinds = [&](GpuTargetKind target, const BlendFunc& func, ColorMask mask,
                        std::span<const GpuTextureKind> which) {
        const GpuBlend blend = toGpuBlend(func, mask);
        for (GpuTextureKind kind : which) {
            GpuDrawState state{target, kind, blend};
            bool listed = false;
            for (const GpuDrawState& s : out) listed = listed || s == state;
            if (!listed) out.push_back(state);
        }
    };
    auto add = [&](GpuTargetKind target, const BlendFunc& func, ColorMask mask) {
        addKinds(target, func, mask, kinds);
    };
    // What the scenes draw comes first, so that a short stay on an idle screen covers the most (a player
    // may tap the splash after half a second: about thirty states), then the rest.
    const BlendFunc over = BlendFunc::alphaNonPremultiplied(),
                    eraser{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
    // Over, the pictures' own function, is drawn with every kind of texture; the others with the common ones.
    auto kindsFor = [&](const BlendFunc& func) {
        return func == over ? std::span<const GpuTextureKind>(kinds) : common;
    };
    for (const BlendFunc& func : usualFunctions())
        addKinds(GpuTargetKind::BackBuffer, func, ColorMask::all(), kindsFor(func));
    // Into a painting: its snapshot, its eraser (also on the alpha alone), particles.
    for (const BlendFunc& func : {over, eraser, BlendFunc::disable(), BlendFunc::additive()})
        addKinds(GpuTargetKind::RenderTarget, func, ColorMask::all(), kindsFor(func));
    addKinds(GpuTargetKind::RenderTarget, eraser, ColorMask::alphaOnly(), common);
    for (GpuTargetKind target : targets)
        for (const BlendFunc& func : usualFunctions()) add(target, func, ColorMask::all());
    // Channel masks are a painting tool (RenderTexture::setColorMask): the window is drawn with all four.
    for (GpuTargetKind target : targets)
        for (ColorMask mask : {ColorMask::all(), ColorMask::alphaOnly()}) {
            if (target == GpuTargetKind::BackBuffer && mask != ColorMask::all()) continue;
            for (const BlendFunc& func : allFunctions()) add(target, func, mask);
        }
    return out;
}

ShaderWarmUp::ShaderWarmUp() : m_states(states()) {}
ShaderWarmUp::~ShaderWarmUp() = default;

bool ShaderWarmUp::makeResources(GpuDevice& device) {
    if (m_device == &device && m_target && m_target->isValid()) return true;
    m_device = &device;
    m_textures.clear();
    m_textures.resize(size_t(GpuTextureKind::BothPowerOfTwo) + 1);
    for (size_t k = 1; k < m_textures.size(); ++k) {
        const PixelSize size = smallTextureSizeOf(GpuTextureKind(k));
        Image image(size.width, size.height);  // transparent black
        m_textures[k] = device.createTexture(image);
    }
    m_target = device.createTarget({4, 4});
    if (!m_target) {
        logLine("render: no render target for the shader warm-up; it is left out");
        m_next = m_states.size();
        return false;
    }
    return true;
}

GpuTexture* ShaderWarmUp::textureOf(GpuTextureKind kind) {
    const size_t k = size_t(kind);
    return k < m_textures.size() ? m_textures[k].get() : nullptr;
}

bool ShaderWarmUp::step(GpuDevice& device, double budgetMs) {
    if (done()) return true;
    if (!makeResources(device)) return true;
    if (!m_workerAsked) {
        m_workerAsked = true;
        device.compileAhead(m_states);
    }
    // While a worker draws the list first, only what it has drawn is primed here (a read from the
    // driver's cache); once it has stopped, the rest is compiled here as without it. The driver writes
    // its cache on a thread of its own, a moment after the compile: a state is taken once the worker has
    // also drawn the next, so that the entry is there.
    size_t limit = m_states.size();
    if (const ShaderCompileWorker* worker = device.compileWorkerFor(m_states); worker && !worker->finished()) {
        const size_t drawn = worker->drawnCount();
        limit = drawn > 0 ? drawn - 1 : 0;
    }
    if (m_next >= limit) return false;
    GpuTexture* const previous = device.target();
    const double start = threadCpuMs();
    do {
        const GpuDrawState& state = m_states[m_next++];
        GpuTexture* tex = textureOf(state.texture);
        if ((state.texture != GpuTextureKind::None && !tex) || !device.supportsBlend(state.blend)) continue;
        if (!device.setTarget(state.target == GpuTargetKind::RenderTarget ? m_target.get() : nullptr)) continue;
        device.primeDraw(tex, state.blend);
        // The driver builds the state when the draw is sent, not when it is queued.
        device.flush();
    } while (m_next < limit && threadCpuMs() - start < budgetMs);
    device.setTarget(previous);
    if (done()) {
        m_target.reset();
        m_textures.clear();
    }
    return done();
}

}  // namespace lumi
