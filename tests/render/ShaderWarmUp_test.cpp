// The shader warm-up: what it prepares, and that preparing it changes no pixel of the window or of a
// render target (the real GL device).

#include "engine/render/ShaderWarmUp.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/BlendFunc.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi::testing {
namespace {

bool listed(const std::vector<GpuDrawState>& states, const GpuDrawState& s) {
    return std::find(states.begin(), states.end(), s) != states.end();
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
    GpuDevice& dev = *sharedDevice();
    ShaderWarmUp warmUp;
    ASSERT_GT(warmUp.stateCount(), 2u);
    EXPECT_FALSE(warmUp.step(dev, 0));
    EXPECT_EQ(warmUp.primedCount(), 1u);
    EXPECT_FALSE(warmUp.step(dev, 0));
    EXPECT_EQ(warmUp.primedCount(), 2u);
}

}  // namespace
}  // namespace lumi::testing
