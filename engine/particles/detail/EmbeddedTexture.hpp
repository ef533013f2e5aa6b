#pragma once
// The textureImageData key: an image file, compressed with gzip or zlib, written as base64 text.
//
//   decodeBase64(text)            bytes; whitespace is skipped; empty optional on any other stray character
//   inflateImage(bytes)           gzip or zlib stream -> bytes (size-capped); an uncompressed PNG passes as is
//   decodeEmbeddedTexture(text)   both steps; empty optional when either fails

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lumi::detail {

// An embedded particle texture is small; anything that inflates beyond this is refused.
constexpr size_t kMaxEmbeddedImageBytes = 8 * 1024 * 1024;

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);
std::optional<std::vector<uint8_t>> inflateImage(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> decodeEmbeddedTexture(std::string_view text);

}  // namespace lumi::detail
