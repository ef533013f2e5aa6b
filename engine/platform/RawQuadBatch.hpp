#pragma once
// The renderer benchmark's baseline: hands ready-made vertices straight to SDL_RenderGeometry with straight
// alpha blending, with no scene graph, no transforms and no batching logic in between.

#include <span>

#include "engine/platform/GpuDevice.hpp"

namespace lumi {

void drawRawQuadBatch(GpuDevice& device, GpuTexture* texture, std::span<const GpuVertex> vertices,
                      std::span<const int> indices);

}  // namespace lumi
