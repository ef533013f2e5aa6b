#pragma once
// A PNG read with libpng straight into the RGBA Image it becomes: no SDL surface on the way and no copy
// of one, so a picture being decoded takes its own pixels and nothing more. The pixels are the ones
// SDL_image's reader gives once made RGBA: channels of 16 bits keep their high byte, palettes and grey
// become RGB, a tRNS colour or the palette's alpha becomes alpha (255 everywhere without either), and no
// gamma is applied.
//
// The browser build has no libpng of its own (its SDL_image reads PNGs with a built-in reader): there
// kHavePngDecoder is false and Image decodes PNGs through SDL_image as before.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/platform/Image.hpp"

namespace lumi::detail {

#if defined(LUMI_HAVE_LIBPNG)
inline constexpr bool kHavePngDecoder = true;
#else
inline constexpr bool kHavePngDecoder = false;
#endif

// `size` is what the file's header says (the caller read it and checked it against its caps). Nothing,
// with a log line naming `name`, when libpng finds the data broken.
std::optional<Image> decodePng(std::span<const uint8_t> bytes, PixelSize size, const char* name);

}  // namespace lumi::detail
