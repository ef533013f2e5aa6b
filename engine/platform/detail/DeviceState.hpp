#pragma once
// What a GpuDevice and its textures share. Members are destroyed bottom-up: the renderer before the window
// it draws into, both before the video subsystem is released.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GpuTypes.hpp"
#include "engine/platform/detail/SdlHandles.hpp"
#include "engine/platform/detail/SdlVideo.hpp"

namespace lumi {
class GpuTexture;
}

namespace lumi::detail {

struct DeviceState {
    std::optional<SdlVideoGuard> video;  // only for off-screen devices (a Window holds its own)
    WindowPtr ownedWindow;               // only for off-screen devices
    SDL_Window* window = nullptr;
    RendererPtr renderer;
    std::string driver;
    std::string videoDriver;
    bool software = false;
    uint32_t generation = 1;
    GpuTexture* target = nullptr;
    uint64_t drawCalls = 0;
    uint64_t contentChanges = 0;  // textures made and draws into targets: what a frame's vertices cannot show
    // Blend descriptions already tried: SDL mode, or -1 when the driver refused it.
    std::vector<std::pair<GpuBlend, int>> blendModes;
    std::vector<GpuBlend> loggedUnsupported;
    SDL_Texture* probe = nullptr;  // 1x1 texture used to ask the driver about blend modes

    ~DeviceState() {
        if (probe) SDL_DestroyTexture(probe);
    }
};

}  // namespace lumi::detail
