#pragma once
// A texture living on one GpuDevice: static (uploaded pixels) or a render target.
// Move-only; destroying it frees the GPU object unless the device is already gone (SDL freed it then).

#include <cstdint>
#include <memory>
#include <span>

#include "engine/platform/GpuTypes.hpp"

struct SDL_Texture;

namespace lumi {

class GpuDevice;
class GpuTexture;
struct GpuVertex;
void drawRawQuadBatch(GpuDevice&, GpuTexture*, std::span<const GpuVertex>, std::span<const int>);
namespace detail {
struct DeviceState;
}

class GpuTexture {
public:
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    ~GpuTexture();

    PixelSize size() const { return m_size; }
    bool isTarget() const { return m_target; }
    // False once its device is destroyed or has been reset: the owner must create it again.
    bool isValid() const;
    bool belongsTo(const GpuDevice& device) const;

private:
    friend class GpuDevice;
    friend void drawRawQuadBatch(GpuDevice&, GpuTexture*, std::span<const GpuVertex>, std::span<const int>);
    GpuTexture(SDL_Texture* tex, std::weak_ptr<detail::DeviceState> state, uint32_t generation, PixelSize size,
               bool target);

    SDL_Texture* m_tex = nullptr;
    std::weak_ptr<detail::DeviceState> m_state;
    uint32_t m_generation = 0;
    PixelSize m_size;
    bool m_target = false;
    int m_blendMode = -1;  // last SDL blend mode set on it, to skip redundant calls
};

}  // namespace lumi
