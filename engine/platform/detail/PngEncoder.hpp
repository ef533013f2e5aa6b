#pragma once
// A PNG writer for our own pictures (screenshots, the share capture): 8-bit RGBA, one IDAT chunk, every
// row "Up"-filtered and deflated at zlib's fastest level. A 1024 x 768 capture takes a few milliseconds
// this way, where the default level costs a visible hitch.

#include <cstdint>
#include <optional>
#include <vector>

namespace lumi::detail {

// The whole file; nothing when the size is not positive or zlib fails.
std::optional<std::vector<uint8_t>> encodePngRgba(const uint8_t* rgba, int width, int height);

}  // namespace lumi::detail
