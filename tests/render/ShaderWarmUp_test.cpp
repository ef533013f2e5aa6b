// The shader warm-up: what it prepares, and that preparing it changes no pixel of the window or of a
// render target (the real GL device).

#include "engine/render/ShaderWarmUp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/ShaderCompileWorker.hpp"
#include "engine/render/BlendFunc.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi::testing {
namespace {

bool listed(const std::vector<GpuDrawState>& states, const GpuDrawState& s) {
    return std::find(states.begin(), states.end(), s) != states.end();
}

// Sets (or with null, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

bool samePixels(const Image& a, const Image& b) {
    return a.size() == b.size() &&
           std::equal(a.data(), a.data() + size_t(a.width()) * size_t(a.height()) * 4, b.data());
}

std::vector<GpuVertex> quad(float x0, float y0, float x1, float y1, Color4B c) {
    auto v = [&](float x, float y, float u, float w) { return GpuVertex{x, y, c.r, c.g, c.b, c.a, u, w}; };
    return {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x0, y1, 0, 1), v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)};
}

// The blend functions scenes give sprites, skeletons and painting strokes, each with all channels and
// (painting) with alpha alone: every one must be prepared for each target and texture kind.
TEST(ShaderWarmUp, ListsEveryBlendScenesUseForEveryTargetAndTextureKind) {
    const auto states = ShaderWarmUp::states();
    const BlendFunc used[] = {BlendFunc::alphaNonPremultiplied(), BlendFunc::alphaPremultiplied(),
                              BlendFunc::additive(), BlendFunc::disable(),
                              BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}};
    for (const BlendFunc& f : used)
        for (ColorMask m : {ColorMask::all(), ColorMask::alphaOnly()})
            for (GpuTargetKind t : {GpuTargetKind::BackBuffer, GpuTargetKind::RenderTarget}) {
                // Channel masks are for painting render targets only.
                if (t == GpuTargetKind::BackBuffer && m != ColorMask::all()) continue;
                for (GpuTextureKind k : {GpuTextureKind::NoSidePowerOfTwo, GpuTextureKind::WidthPowerOfTwo,
                                         GpuTextureKind::HeightPowerOfTwo, GpuTextureKind::BothPowerOfTwo}) {
                    const GpuDrawState s{t, k, toGpuBlend(f, m)};
                    EXPECT_TRUE(listed(states, s)) << describeDrawState(s);
                }
            }
    // The opaque pictures' unblended draws, and no state twice.
    EXPECT_TRUE(listed(states, {GpuTargetKind::BackBuffer, GpuTextureKind::WidthPowerOfTwo, GpuBlend::opaque()}));
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_FALSE(std::find(states.begin() + long(i) + 1, states.end(), states[i]) != states.end())
            << describeDrawState(states[i]);
}

TEST(ShaderWarmUp, TextureKindsFollowEachSide) {
    struct Row {
        PixelSize size;
        GpuTextureKind kind;
    };
    const Row rows[] = {{{1024, 768}, GpuTextureKind::WidthPowerOfTwo},
                        {{300, 512}, GpuTextureKind::HeightPowerOfTwo},
                        {{2048, 1024}, GpuTextureKind::BothPowerOfTwo},
                        {{1, 1}, GpuTextureKind::BothPowerOfTwo},
                        {{301, 199}, GpuTextureKind::NoSidePowerOfTwo}};
    for (const Row& r : rows) EXPECT_EQ(textureKindOf(r.size), r.kind) << r.size.width << "x" << r.size.height;
}

// A back buffer and a render target with a picture on them stay as they were, pixel for pixel, while
// every state is primed; the device draws into the target it had, and counts no draw of the warm-up.
TEST(ShaderWarmUp, PrimingEveryStateChangesNoPixelAndRestoresTheTarget) {
    LUMI_REQUIRE_DEVICE();
    ScopedEnv mainThreadOnly("LUMI_COMPILE_WORKER", "0");  // a shader cache left on would start the worker
    GpuDevice& dev = *sharedDevice();
    auto painting = dev.createTarget({64, 48});
    ASSERT_TRUE(painting);
    ASSERT_TRUE(dev.setTarget(painting.get()));
    dev.clear({10, 20, 30, 40});
    auto stripes = quad(8, 4, 40, 30, {200, 120, 60, 180});
    dev.draw(nullptr, stripes, {}, GpuBlend::straightAlpha());
    const auto paintingBefore = dev.readPixels();
    ASSERT_TRUE(dev.setTarget(nullptr));
    dev.clear({0, 0, 0, 255});
    auto box = quad(100, 100, 700, 500, {30, 160, 90, 255});
    dev.draw(nullptr, box, {}, GpuBlend::opaque());
    const auto windowBefore = dev.readPixels();
    ASSERT_TRUE(paintingBefore && windowBefore);

    for (GpuTexture* start : {static_cast<GpuTexture*>(nullptr), painting.get()}) {
        ASSERT_TRUE(dev.setTarget(start));
        ShaderWarmUp warmUp;
        const uint64_t draws = dev.drawCallCount();
        for (int frame = 0; frame < 1000 && !warmUp.step(dev, 3.0); ++frame) EXPECT_EQ(dev.target(), start);
        EXPECT_TRUE(warmUp.done());
        EXPECT_EQ(warmUp.primedCount(), warmUp.stateCount());
        EXPECT_EQ(dev.target(), start);
        EXPECT_EQ(dev.drawCallCount(), draws);
    }
    ASSERT_TRUE(dev.setTarget(nullptr));
    auto windowAfter = dev.readPixels();
    ASSERT_TRUE(dev.setTarget(painting.get()));
    auto paintingAfter = dev.readPixels();
    ASSERT_TRUE(dev.setTarget(nullptr));
    ASSERT_TRUE(windowAfter && paintingAfter);
    EXPECT_TRUE(
        std::equal(windowBefore->data(),
                   windowBefore->data() + size_t(windowBefore->width()) * size_t(windowBefore->height()) * 4,
                   windowAfter->data()));
    EXPECT_TRUE(
        std::equal(paintingBefore->data(),
                   paintingBefore->data() + size_t(paintingBefore->width()) * size_t(paintingBefore->height()) * 4,
                   paintingAfter->data()));
}

// One compile cannot be split: with no budget left each step still primes one state, and no more.
TEST(ShaderWarmUp, AStepWithNoBudgetPrimesOneState) {
    LUMI_REQUIRE_DEVICE();
    ScopedEnv mainThreadOnly("LUMI_COMPILE_WORKER", "0");
    GpuDevice& dev = *sharedDevice();
    ShaderWarmUp warmUp;
    ASSERT_GT(warmUp.stateCount(), 2u);
    EXPECT_FALSE(warmUp.step(dev, 0));
    EXPECT_EQ(warmUp.primedCount(), 1u);
    EXPECT_FALSE(warmUp.step(dev, 0));
    EXPECT_EQ(warmUp.primedCount(), 2u);
}

// The compile worker draws the warm-up's list in a context of its own while the device goes on drawing:
// the device's steps prime only what the worker has drawn, the worker fills the driver's disk cache, and
// no pixel of the device's window changes.
TEST(ShaderWarmUp, ACompileWorkerDrawsTheListAheadAndTheStepsFollowIt) {
    LUMI_REQUIRE_DEVICE();
    if (sharedDevice()->driverName() != "opengl" || sharedDevice()->videoDriverName() != "x11")
        GTEST_SKIP() << "the compile worker needs GL in an X11 window";
    const std::filesystem::path cacheDir = scratchPath("compile-worker-cache");
    std::filesystem::remove_all(cacheDir);
    std::filesystem::create_directories(cacheDir);
    ScopedEnv cacheOn("MESA_SHADER_CACHE_DISABLE", nullptr), cachePlace("MESA_SHADER_CACHE_DIR", cacheDir.c_str());

    auto dev = GpuDevice::createOffscreen({320, 240});
    ASSERT_TRUE(dev);
    dev->clear({0, 0, 0, 255});
    auto box = quad(40, 30, 200, 160, {30, 160, 90, 255});
    dev->draw(nullptr, box, {}, GpuBlend::opaque());
    const auto before = dev->readPixels();
    ASSERT_TRUE(before);

    ShaderWarmUp warmUp;
    const auto states = ShaderWarmUp::states();
    EXPECT_FALSE(warmUp.step(*dev, 3.0));  // starts the worker
    const ShaderCompileWorker* worker = dev->compileWorkerFor(states);
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(dev->compileAhead(states));
    EXPECT_EQ(dev->compileWorkerFor(states), worker) << "one worker per device";
    for (int frame = 0; frame < 20 && !worker->finished(); ++frame) {
        warmUp.step(*dev, 3.0);
        EXPECT_LE(warmUp.primedCount(), worker->drawnCount());
        dev->draw(nullptr, box, {}, GpuBlend::opaque());
        dev->flush();
    }
    worker->waitUntilFinished();
    EXPECT_EQ(worker->drawnCount(), states.size());
    for (int frame = 0; frame < 1000 && !warmUp.step(*dev, 3.0); ++frame) {
    }
    EXPECT_TRUE(warmUp.done());
    const auto after = dev->readPixels();
    ASSERT_TRUE(after);
    EXPECT_TRUE(samePixels(*before, *after));
    dev.reset();
    size_t entries = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cacheDir)) entries += e.is_regular_file();
    EXPECT_GT(entries, 10u) << "the worker's compiles reached the driver's disk cache";
}

// Where the worker cannot pay, the device starts none and the warm-up primes every state itself.
TEST(ShaderWarmUp, NoCompileWorkerWhenSwitchedOffOrWithoutTheDiskCache) {
    LUMI_REQUIRE_DEVICE();
    struct Row {
        const char* variable;
        const char* value;
    };
    const Row rows[] = {{"LUMI_COMPILE_WORKER", "0"}, {"MESA_SHADER_CACHE_DISABLE", "true"}};
    for (const Row& r : rows) {
        ScopedEnv cacheOn("MESA_SHADER_CACHE_DISABLE", nullptr), setting(r.variable, r.value);
        auto dev = GpuDevice::createOffscreen({64, 48});
        ASSERT_TRUE(dev);
        ShaderWarmUp warmUp;
        for (int frame = 0; frame < 1000 && !warmUp.step(*dev, 3.0); ++frame) {
        }
        EXPECT_TRUE(warmUp.done()) << r.variable;
        EXPECT_EQ(dev->compileWorkerFor(ShaderWarmUp::states()), nullptr) << r.variable;
    }
}

}  // namespace
}  // namespace lumi::testing
