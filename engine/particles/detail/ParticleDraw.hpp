#pragma once
// Hands the living particles of one system to the renderer: one textured quad per particle (two
// triangles), in the description's blend mode, tinted by each particle's colour and the node's colour
// and displayed opacity.
//
//   blendFromGl(src, dst, premultipliedTexture)   the description's GL factors as a renderer blend
//   drawParticles(...)                             builds the quads into the given buffers and submits them

#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/RenderContext.hpp"

namespace lumi {
struct ParticleView;
}

namespace lumi::detail {

BlendFunc blendFromGl(int src, int dst, bool premultipliedTexture);

struct ParticleMesh {
    std::vector<TexVertex> vertices;
    std::vector<int> indices;
};

void drawParticles(RenderContext& ctx, const Affine& world, Texture* texture, BlendFunc blend, Color4B tint,
                   const std::vector<ParticleView>& particles, ParticleMesh& mesh);

}  // namespace lumi::detail
