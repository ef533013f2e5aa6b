// How blend functions and channel masks become the device's colour/alpha factors.

#include "engine/render/BlendFunc.hpp"

#include <gtest/gtest.h>

namespace lumi {
namespace {

using F = BlendFactor;

// The four device factors are source and destination for colour, then the same for alpha. A
// channel that is masked off gets Zero, One, so the result is 0 * source + 1 * destination and the
// old value stays. An empty mask in a row means that all channels are written.
TEST(BlendFunc, FunctionsAndMasksToDeviceFactors) {
    struct Row {
        const char* name;
        BlendFunc func;
        ColorMask mask;
        GpuBlend want;
    };
    const Row rows[] = {
        {"straight alpha accumulates alpha properly",
         BlendFunc::alphaNonPremultiplied(),
         {},
         GpuBlend::straightAlpha()},
        {"premultiplied", BlendFunc::alphaPremultiplied(), {}, GpuBlend::premultiplied()},
        {"eraser on alpha only", {F::Zero, F::OneMinusSrcAlpha}, ColorMask::alphaOnly(), GpuBlend::eraseAlpha()},
        {"eraser on all channels",
         {F::Zero, F::OneMinusSrcAlpha},
         {},
         {F::Zero, F::OneMinusSrcAlpha, F::Zero, F::OneMinusSrcAlpha}},
        {"make-up brush", {F::Zero, F::OneMinusSrcColor}, {}, GpuBlend::eraseByColor()},
        {"colour only keeps alpha",
         BlendFunc::disable(),
         {true, true, true, false},
         {F::One, F::Zero, F::Zero, F::One}},
        {"nothing written",
         BlendFunc::disable(),
         {false, false, false, false},
         {F::Zero, F::One, F::Zero, F::One}},
        {"additive", BlendFunc::additive(), {}, GpuBlend::additive()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toGpuBlend(row.func, row.mask), row.want);
    }
}

// The numbers are OpenGL's own constants: 770 is GL_SRC_ALPHA and 771, or 0x303, is
// GL_ONE_MINUS_SRC_ALPHA.
TEST(BlendFunc, GlConstantsFromDescriptionFiles) {
    EXPECT_EQ(blendFuncFromGl(770, 771), BlendFunc::alphaNonPremultiplied());
    EXPECT_EQ(blendFuncFromGl(1, 771), BlendFunc::alphaPremultiplied());
    EXPECT_EQ(blendFuncFromGl(0, 0x301), (BlendFunc{F::Zero, F::OneMinusSrcColor}));
    EXPECT_EQ(blendFuncFromGl(0x306, 0x303), (BlendFunc{F::DstColor, F::OneMinusSrcAlpha}));
    // One unknown factor discards the whole pair: the valid 1 is not kept, and the result is plain
    // straight alpha.
    EXPECT_EQ(blendFuncFromGl(12345, 1), BlendFunc::alphaNonPremultiplied());
    // A single factor has no such fallback: an unknown number gives an empty result, which the
    // caller can test.
    EXPECT_FALSE(blendFactorFromGl(2));
}

}  // namespace
}  // namespace lumi
