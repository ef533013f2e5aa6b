/*
 * Turns a list of living particles into one triangle mesh and submits it in a single call. Each
 * particle with a positive size becomes a rotated quad of four vertices and six indices, its
 * colour already multiplied by the node's tint. The mesh buffers belong to the caller and are
 * refilled on each call, so their capacity carries over between frames. The blend mode is worked
 * out separately from the description's GL numbers and the texture's kind of alpha.
 */
#include "engine/particles/detail/ParticleDraw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/particles/ParticleSystem.hpp"

namespace lumi::detail {
namespace {

// Any number not listed, not just the saturate factor, ends up as SrcAlpha.
BlendFactor factorFromGl(int gl) {
    switch (gl) {
        case 0:
            return BlendFactor::Zero;
        case 1:
            return BlendFactor::One;
        case 0x0300:
            return BlendFactor::SrcColor;
        case 0x0301:
            return BlendFactor::OneMinusSrcColor;
        case 0x0302:
            return BlendFactor::SrcAlpha;
        case 0x0303:
            return BlendFactor::OneMinusSrcAlpha;
        case 0x0304:
            return BlendFactor::DstAlpha;
        case 0x0305:
            return BlendFactor::OneMinusDstAlpha;
        case 0x0306:
            return BlendFactor::DstColor;
        case 0x0307:
            return BlendFactor::OneMinusDstColor;
        default:
            return BlendFactor::SrcAlpha;  // SRC_ALPHA_SATURATE has no device factor; the nearest look
    }
}

uint8_t channel(float v, float scale) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * scale));
}

}  // namespace

BlendFunc blendFromGl(int src, int dst, bool premultipliedTexture) {
    BlendFunc f{factorFromGl(src), factorFromGl(dst)};
    // A source factor of ONE is written for premultiplied colour; with straight-alpha pixels it would
    // light up every transparent edge, so weigh the colour by its alpha instead.
    if (!premultipliedTexture && f.src == BlendFactor::One) f.src = BlendFactor::SrcAlpha;
    return f;
}

void drawParticles(RenderContext& ctx, const Affine& world, Texture* texture, BlendFunc blend, Color4B tint,
                   const std::vector<ParticleView>& particles, ParticleMesh& mesh) {
    if (!texture || particles.empty()) return;
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.vertices.reserve(particles.size() * 4);
    mesh.indices.reserve(particles.size() * 6);
    const float r = tint.r, g = tint.g, b = tint.b, a = tint.a;
    for (const ParticleView& p : particles) {
        if (p.size <= 0) continue;
        const float h = p.size * 0.5f;
        // Clockwise rotation in a y-up space.
        const float rad = degToRad(p.rotation);
        const float c = std::cos(rad), s = std::sin(rad);
        // At 90 degrees c is 0 and s is 1, so the top right corner (h, h) lands at (h, -h), the
        // bottom right: a clockwise turn.
        auto corner = [&](float x, float y) {
            return Vec2{p.position.x + x * c + y * s, p.position.y - x * s + y * c};
        };
        const Color4B color{channel(p.color.r, r), channel(p.color.g, g), channel(p.color.b, b),
                            channel(p.color.a, a)};
        // Taken from the vertex count, not the particle's index, because particles without size
        // are skipped. The second quad drawn has base 4 and the indices 4, 5, 6 and 4, 6, 7.
        const int base = static_cast<int>(mesh.vertices.size());
        // uv v = 0 is the texture's top row.
        mesh.vertices.push_back({corner(-h, -h), {0, 1}, color});
        mesh.vertices.push_back({corner(h, -h), {1, 1}, color});
        mesh.vertices.push_back({corner(h, h), {1, 0}, color});
        mesh.vertices.push_back({corner(-h, h), {0, 0}, color});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ctx.drawTriangles(texture, world, mesh.vertices, mesh.indices, blend);
}

}  // namespace lumi::detail
