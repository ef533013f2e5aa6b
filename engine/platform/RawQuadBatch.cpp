/*
 * Hands the caller's vertices and indices to SDL in one call; the vertex memory is reinterpreted
 * in place as SDL_Vertex, so GpuVertex must keep exactly that layout.
 */
#include "engine/platform/RawQuadBatch.hpp"

#include <SDL.h>

#include "engine/platform/detail/DeviceState.hpp"

namespace lumi {

void drawRawQuadBatch(GpuDevice& device, GpuTexture* texture, std::span<const GpuVertex> vertices,
                      std::span<const int> indices) {
    SDL_Texture* tex = texture ? texture->m_tex : nullptr;
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(device.m_state->renderer.get(), tex, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       int(vertices.size()), indices.data(), int(indices.size()));
}

}  // namespace lumi
