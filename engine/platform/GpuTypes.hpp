#pragma once
// Engine-neutral vocabulary of the GPU device: vertices, blend descriptions and pixel sizes.
//
//   GpuVertex    position in target pixels (origin top left), 8-bit colour, texture coordinates 0..1.
//                Laid out exactly like SDL_Vertex so batches go to the driver without a copy.
//   BlendFactor  the usual fixed-function factors.
//   GpuBlend     separate colour and alpha factors, always added (dst = src*S + dst*D).

#include <cstdint>

namespace lumi {

struct GpuVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};
static_assert(sizeof(GpuVertex) == 20, "GpuVertex must match SDL_Vertex");

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

const char* blendFactorName(BlendFactor f);

struct GpuBlend {
    BlendFactor srcColor = BlendFactor::SrcAlpha;
    BlendFactor dstColor = BlendFactor::OneMinusSrcAlpha;
    BlendFactor srcAlpha = BlendFactor::One;
    BlendFactor dstAlpha = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const GpuBlend&) const = default;

    // Straight alpha "over": the colour weighted by source alpha, alpha accumulated correctly.
    static constexpr GpuBlend straightAlpha() { return {}; }
    // Premultiplied "over".
    static constexpr GpuBlend premultiplied() {
        return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    // Source replaces destination.
    static constexpr GpuBlend opaque() {
        return {BlendFactor::One, BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero};
    }
    // Colour kept, alpha scaled by (1 - source alpha): erases coverage under a stamp.
    static constexpr GpuBlend eraseAlpha() {
        return {BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
    }
    // Every channel scaled by (1 - source): a white stamp clears to transparent black.
    static constexpr GpuBlend eraseByColor() {
        return {BlendFactor::Zero, BlendFactor::OneMinusSrcColor, BlendFactor::Zero,
                BlendFactor::OneMinusSrcColor};
    }
    static constexpr GpuBlend additive() {
        return {BlendFactor::SrcAlpha, BlendFactor::One, BlendFactor::Zero, BlendFactor::One};
    }
};

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// Whole pixels, top-left origin.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace lumi
