#include "engine/platform/detail/SurfaceImage.hpp"

#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/platform/detail/SdlHandles.hpp"

namespace lumi::detail {

std::optional<Image> imageFromSurface(SDL_Surface* src) {
    detail::SurfacePtr rgba(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        logLine("platform: cannot convert image: %s", SDL_GetError());
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img.data() + size_t(y) * size_t(rgba->w) * 4, rows + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return img;
}

}  // namespace lumi::detail
