/*
 * Turns the text of an embedded texture into the bytes of an image file. The base64 digits are
 * first packed into bytes, which are then inflated unless they already begin with the PNG
 * signature. A failure in either stage gives an empty optional, and partial output is dropped. The
 * image itself is not decoded here.
 */
#include "engine/particles/detail/EmbeddedTexture.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace lumi::detail {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;  // '-' and '_': the URL-safe alphabet some tools write
    if (c == '/' || c == '_') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Each digit adds six bits to acc, and a byte is taken off as soon as eight are waiting. For "TW"
// the digits 19 and 22 make 1238; shifted right by the 4 spare bits that is 77, the letter M. Old
// bits stay in acc and drop off its unsigned top, so the mask is needed.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding) return std::nullopt;  // a stray character, or data after the padding
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xffu));
        }
    }
    // A lone trailing digit carries fewer than 8 bits: the text was cut.
    if (bits >= 6) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> inflateImage(std::span<const uint8_t> bytes) {
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    if (bytes.empty()) return std::nullopt;

    z_stream zs{};
    // 15 window bits + 32: accept both zlib and gzip headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    std::array<uint8_t, 16384> chunk;
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    // Inflates in 16 KiB chunks and checks the cap before each append, so out does not grow past
    // the limit however far the input would expand.
    while (rc == Z_OK) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = chunk.size() - zs.avail_out;
        if (out.size() + produced > kMaxEmbeddedImageBytes) {
            // Any code other than Z_STREAM_END would do: it makes the check after inflateEnd
            // refuse the result, while the stream is still released.
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) rc = Z_BUF_ERROR;  // input ended mid-stream
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || out.empty()) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> decodeEmbeddedTexture(std::string_view text) {
    auto raw = decodeBase64(text);
    if (!raw) return std::nullopt;
    return inflateImage(*raw);
}

}  // namespace lumi::detail
