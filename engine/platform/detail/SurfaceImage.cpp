/*
 * Produces tightly packed RGBA pixels from a surface, converting first only when the format
 * differs. The source stays the caller's; a converted surface is freed on return.
 */
#include "engine/platform/detail/SurfaceImage.hpp"

#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/platform/detail/SdlHandles.hpp"

namespace lumi::detail {

std::optional<Image> imageFromSurface(SDL_Surface* src) {
    // PNGs with alpha decode straight to RGBA: copied as they are, without a converted third copy.
    detail::SurfacePtr converted;
    SDL_Surface* rgba = src;
    if (src->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) {
            logLine("platform: cannot convert image: %s", SDL_GetError());
            return std::nullopt;
        }
        rgba = converted.get();
    }
    Image img(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    // Surface rows are `pitch` bytes apart, which may include padding: three pixels take 12 bytes
    // even where the pitch is 16, so rows are copied one at a time.
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img.data() + size_t(y) * size_t(rgba->w) * 4, rows + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return img;
}

}  // namespace lumi::detail
