/*
 * Translates scene blend settings into the factors the device takes, and OpenGL constants into
 * scene settings. toGpuBlend starts from the same pair for colour and alpha, adjusts alpha for two
 * known functions, then applies the mask. The mask comes last so that it overrides those
 * adjustments.
 */
#include "engine/render/BlendFunc.hpp"

#include "engine/core/Log.hpp"

namespace lumi {

GpuBlend toGpuBlend(BlendFunc func, ColorMask mask) {
    using F = BlendFactor;
    GpuBlend out{func.src, func.dst, func.src, func.dst};
    // Alpha 0.5 drawn onto 0 stays 0.5; the source alpha factor would make it 0.25.
    if (func == BlendFunc::alphaNonPremultiplied()) out.srcAlpha = F::One;
    // Additive draws brighten colour but leave the destination's alpha unchanged.
    if (func == BlendFunc::additive()) out.srcAlpha = F::Zero, out.dstAlpha = F::One;

    bool anyColour = mask.r || mask.g || mask.b;
    if (anyColour && !(mask.r && mask.g && mask.b)) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            logLine("render: colour channels cannot be masked one by one; red, green and blue stay on together");
        }
    }
    // With alphaOnly, colour becomes (Zero, One) while alpha keeps its factors.
    if (!anyColour) out.srcColor = F::Zero, out.dstColor = F::One;
    if (!mask.a) out.srcAlpha = F::Zero, out.dstAlpha = F::One;
    return out;
}

std::optional<BlendFactor> blendFactorFromGl(unsigned gl) {
    using F = BlendFactor;
    switch (gl) {
        case 0:
            return F::Zero;
        case 1:
            return F::One;
        case 0x300:
            return F::SrcColor;
        case 0x301:
            return F::OneMinusSrcColor;
        case 0x302:
            return F::SrcAlpha;
        case 0x303:
            return F::OneMinusSrcAlpha;
        case 0x304:
            return F::DstAlpha;
        case 0x305:
            return F::OneMinusDstAlpha;
        case 0x306:
            return F::DstColor;
        case 0x307:
            return F::OneMinusDstColor;
        default:
            return std::nullopt;
    }
}

BlendFunc blendFuncFromGl(unsigned glSrc, unsigned glDst) {
    auto s = blendFactorFromGl(glSrc), d = blendFactorFromGl(glDst);
    // One bad constant discards both; 0x302 with 1 gives additive.
    if (!s || !d) {
        logLine("render: blend constants %u/%u are not blend factors; using straight alpha", glSrc, glDst);
        return BlendFunc::alphaNonPremultiplied();
    }
    return {*s, *d};
}

}  // namespace lumi
