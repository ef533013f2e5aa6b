#pragma once
// Copies an SDL surface of any format into an RGBA Image.

#include <SDL.h>

#include <optional>

#include "engine/platform/Image.hpp"

namespace lumi::detail {

std::optional<Image> imageFromSurface(SDL_Surface* src);

}  // namespace lumi::detail
