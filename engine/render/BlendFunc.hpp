#pragma once
// Blend functions as 2D scenes describe them: a source and a destination factor applied to every channel,
// plus the channel mask that restricts which channels a draw may change.
//
//   BlendFunc::alphaNonPremultiplied()  (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)  images with straight alpha
//   BlendFunc::alphaPremultiplied()     (ONE, ONE_MINUS_SRC_ALPHA)        render-target contents
//   BlendFunc::additive()               (SRC_ALPHA, ONE)
//   BlendFunc::disable()                (ONE, ZERO)
//
// toGpuBlend() turns a function and a mask into the device's separate colour/alpha factors:
// - straight "over" accumulates alpha as (ONE, ONE_MINUS_SRC_ALPHA), so a sprite drawn into a cleared
//   target keeps its own alpha instead of alpha squared;
// - the device has no channel write mask, so a masked-off part gets the factors (ZERO, ONE), which leaves
//   the destination as it was. Colour and alpha mask separately; red, green and blue only together (a mask
//   that splits them is treated as all three on, with one log line).

#include <optional>

#include "engine/platform/GpuTypes.hpp"

namespace lumi {

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendFunc alphaPremultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    static constexpr BlendFunc disable() { return {BlendFactor::One, BlendFactor::Zero}; }
};

struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    constexpr bool operator==(const ColorMask&) const = default;
    static constexpr ColorMask all() { return {}; }
    static constexpr ColorMask alphaOnly() { return {false, false, false, true}; }
};

GpuBlend toGpuBlend(BlendFunc func, ColorMask mask = {});

// The factor for an OpenGL blend constant as description files store them (GL_ZERO = 0, GL_ONE = 1,
// GL_SRC_COLOR = 0x300 ... GL_ONE_MINUS_DST_COLOR = 0x307); nothing for other values.
std::optional<BlendFactor> blendFactorFromGl(unsigned glConstant);
// Both factors; a value that is no blend constant is logged and gives straight alpha.
BlendFunc blendFuncFromGl(unsigned glSrc, unsigned glDst);

}  // namespace lumi
