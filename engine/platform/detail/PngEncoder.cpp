/*
 * Builds a complete PNG file in memory. The pixels are first turned into filtered rows, those are
 * compressed as one zlib stream, and putChunk then frames the header, the stream and the end
 * marker behind the signature. The chunk order matters: IHDR has to come first and IEND last.
 */
#include "engine/platform/detail/PngEncoder.hpp"

#include <zlib.h>

#include <array>
#include <cstring>
#include <string_view>

namespace lumi::detail {
namespace {

// PNG stores its integers high byte first: a width of 800 (0x320) becomes 0, 0, 3, 32.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Length, type, data and the CRC over type and data.
void putChunk(std::vector<uint8_t>& out, std::string_view type, const uint8_t* data, size_t size) {
    putBigEndian(out, static_cast<uint32_t>(size));
    // An offset and not a pointer, since the inserts below may move the buffer. Type and data end
    // up side by side in `out`, so one CRC call covers both.
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size > 0) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, out.data() + typeAt, type.size() + size);
    putBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::optional<std::vector<uint8_t>> encodePngRgba(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return std::nullopt;
    const size_t stride = size_t(width) * 4;
    // Each row: the filter byte (2 = Up: every byte minus the one above it), then the differences.
    std::vector<uint8_t> filtered(size_t(height) * (stride + 1));
    for (size_t y = 0; y < size_t(height); ++y) {
        uint8_t* row = filtered.data() + y * (stride + 1);
        const uint8_t* cur = rgba + y * stride;
        row[0] = 2;
        if (y == 0) {
            // The row above the first counts as zeros, so its differences are the bytes
            // themselves.
            std::memcpy(row + 1, cur, stride);
        } else {
            const uint8_t* above = cur - stride;
            // Differences wrap modulo 256: 10 below 250 is stored as 16, and a reader gets back
            // 250 + 16 = 266, which is 10 again.
            for (size_t i = 0; i < stride; ++i) row[1 + i] = static_cast<uint8_t>(cur[i] - above[i]);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    // On entry packedSize is the room available; on return it is the length used, and only that
    // many bytes go into IDAT.
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                  Z_BEST_SPEED) != Z_OK)
        return std::nullopt;

    std::vector<uint8_t> out;
    // Signature and chunk framing take 8 + 25 + 12 + 12 = 57 bytes, so 64 spare bytes avoid a
    // reallocation.
    out.reserve(packedSize + 64);
    static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), kSignature.begin(), kSignature.end());
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header.data(), header.size());
    putChunk(out, "IDAT", packed.data(), packedSize);
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace lumi::detail
