// The content pipeline's record of a picture cut to its visible pixels: read from the PNG's trIM chunk,
// and every malformed or ill-fitting record is logged and the picture treated as its own full size.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/Image.hpp"
#include "engine/platform/detail/PngEncoder.hpp"

namespace lumi {
namespace {

// PNG integers are stored most significant byte first, so the shift runs 24, 16, 8, 0: a value of
// 10 becomes the bytes 0, 0, 0, 10. The counter has to be signed, because the loop ends when it
// reaches -8.
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Lays a chunk out as PNG wants it: body length, four-character type, body, CRC. The length counts
// the body alone, and `type` must point to at least four characters. With `goodCrc` false the
// lowest bit of the CRC is flipped, so the chunk is still well formed and only its checksum is
// wrong.
std::vector<uint8_t> chunk(const char* type, const std::vector<uint8_t>& body, bool goodCrc = true) {
    std::vector<uint8_t> out;
    putBe32(out, uint32_t(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers the type and the body but not the length, so it starts 4 bytes in and runs
    // over 4 + body.size() bytes.
    uLong crc = crc32_z(crc32(0L, Z_NULL, 0), out.data() + 4, 4 + body.size());
    putBe32(out, uint32_t(crc) ^ (goodCrc ? 0u : 1u));
    return out;
}

// The body of a trim record: logical width and height, then the offset of the stored pixels, 16
// bytes in all. Nothing is checked here, so a test can write sizes and offsets that cannot fit.
std::vector<uint8_t> record(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    std::vector<uint8_t> body;
    for (uint32_t v : {w, h, x, y}) putBe32(body, v);
    return body;
}

// A 4 x 3 PNG with `extra` chunks after IHDR and `late` ones after the pixel data.
std::vector<uint8_t> png(const std::vector<std::vector<uint8_t>>& extra,
                         const std::vector<std::vector<uint8_t>>& late = {}) {
    std::vector<uint8_t> pixels(4 * 3 * 4, 200);
    std::vector<uint8_t> plain = *detail::encodePngRgba(pixels.data(), 4, 3);
    // The 8-byte signature, then the IHDR chunk: 4 bytes of length, 4 of type, 13 of data and 4 of
    // CRC make 25.
    const size_t afterHeader = 8 + 25;
    std::vector<uint8_t> out(plain.begin(), plain.begin() + afterHeader);
    for (const auto& c : extra) out.insert(out.end(), c.begin(), c.end());
    // An empty chunk takes 12 bytes: length, type and CRC. Stopping before it puts the `late`
    // chunks behind the pixel data but still inside the file.
    const size_t end = plain.size() - 12;  // IEND
    out.insert(out.end(), plain.begin() + afterHeader, plain.begin() + long(end));
    for (const auto& c : late) out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), plain.begin() + long(end), plain.end());
    return out;
}

// Looks for the fragment in every entry still in the log, so a test must clear the log before each
// row or an earlier row's message could satisfy it.
bool logHas(const std::string& fragment) {
    const auto& lines = logging::entries();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

// The stored size stays 4 x 3 in each row; only the logical size and the offset come from the
// record. The far corner row is the last offset that fits: 6 + 4 = 10 and 6 + 3 = 9.
TEST(TrimRecord, GivesTheLogicalPictureAndThePixelsPlace) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureGeometry expected;
    } rows[] = {
        {"no record: its own size", png({}), {{4, 3}, {4, 3}, 0, 0}},
        {"cut from a 10 x 9 picture", png({chunk("trIM", record(10, 9, 5, 2))}), {{10, 9}, {4, 3}, 5, 2}},
        {"at the far corner", png({chunk("trIM", record(10, 9, 6, 6))}), {{10, 9}, {4, 3}, 6, 6}},
        {"other chunks around it",
         png({chunk("tEXt", {'a', 0, 'b'}), chunk("trIM", record(8, 8, 0, 1)), chunk("zzZZ", {1, 2})}),
         {{8, 8}, {4, 3}, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        logging::clear();
        auto geometry = Image::probeGeometry(row.bytes);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(*geometry, row.expected);
        EXPECT_EQ(geometry->isTrimmed(), !(row.expected.logical == row.expected.stored));
        // A good record, or none at all, must be silent. This is read before decoding, so it
        // speaks for the probe alone.
        EXPECT_TRUE(logging::entries().empty());
        // The chunk is invisible to the decoder: the stored pixels as they are.
        auto decoded = Image::decode(row.bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size(), (PixelSize{4, 3}));
    }
}

// Each row breaks one rule. The bad CRC row carries the same values that the test above accepts,
// so only the checksum can reject it. Past the edges, 7 + 4 = 11 exceeds 10 and 7 + 3 = 10 exceeds
// 9. The wrapping offset plus 4 is 3 in 32 bits, which a plain sum would take for a fit. The
// pixels do lie inside 8193 x 9, so that row can fail only on the cap.
TEST(TrimRecord, BadRecordsAreLoggedAndTheTrimIgnored) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } rows[] = {
        {"short", png({chunk("trIM", std::vector<uint8_t>(12, 0))}), "of 12 bytes, not 16"},
        {"long", png({chunk("trIM", std::vector<uint8_t>(20, 1))}), "of 20 bytes, not 16"},
        {"bad CRC", png({chunk("trIM", record(10, 9, 5, 2), false)}), "fails its CRC"},
        {"two records", png({chunk("trIM", record(10, 9, 5, 2)), chunk("trIM", record(10, 9, 5, 2))}),
         "two trim records"},
        {"after the pixels", png({}, {chunk("trIM", record(10, 9, 5, 2))}), "after the pixel data"},
        {"zero logical size", png({chunk("trIM", record(0, 0, 0, 0))}), "does not fit"},
        {"smaller than its pixels", png({chunk("trIM", record(3, 3, 0, 0))}), "does not fit"},
        {"pixels past the right edge", png({chunk("trIM", record(10, 9, 7, 0))}), "does not fit"},
        {"pixels past the bottom", png({chunk("trIM", record(10, 9, 0, 7))}), "does not fit"},
        {"offset wraps around", png({chunk("trIM", record(10, 9, 0xFFFFFFFFu, 0))}), "does not fit"},
        {"larger than the side cap", png({chunk("trIM", record(8193, 9, 0, 0))}), "does not fit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        logging::clear();
        auto geometry = Image::probeGeometry(row.bytes, "cut.png");
        ASSERT_TRUE(geometry) << "the picture itself is fine";
        // Nothing of a rejected record is kept: both sizes are the picture's own and the offset is
        // zero.
        EXPECT_EQ(*geometry, (PictureGeometry{{4, 3}, {4, 3}, 0, 0}));
        EXPECT_TRUE(logHas("cut.png")) << "the log names the file";
        EXPECT_TRUE(logHas(row.reason)) << "no log line with: " << row.reason;
        EXPECT_TRUE(Image::decode(row.bytes)) << "the pixels still decode";
    }
}

}  // namespace
}  // namespace lumi
