// PNGs decoded with libpng into our own pixels, against what SDL_image's reader gave for the same file
// (made RGBA), for every kind of PNG a tool may write.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/Image.hpp"

namespace lumi {
namespace {

constexpr int kWidth = 13, kHeight = 9;  // odd sides: every interlace pass has a partial last block

struct PngKind {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced = false;
    // Palette files: how many of the entries get an alpha value, and whether those are all 0 (one fully
    // transparent entry is what SDL_image turns into a colour key) or a mix of values.
    int paletteAlphas = 0;
    bool partialAlpha = false;
    // Grey and RGB files: a tRNS colour (that of pixel 0,0).
    bool transparentColour = false;
};

int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

// Sample c of pixel (x, y), within the bit depth: a pattern in which neighbouring samples differ in both
// bytes of a 16-bit sample, and alpha takes 0, 255 and values between.
uint32_t sampleAt(const PngKind& kind, int x, int y, int c) {
    const uint32_t maxValue = (1u << kind.bitDepth) - 1;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) return uint32_t(x + y * kWidth) % std::min(maxValue + 1, 16u);
    uint32_t v = uint32_t(x * 4099 + y * 7919 + c * 12345);
    const bool alpha = c == channelsOf(kind.colourType) - 1 && (kind.colourType & PNG_COLOR_MASK_ALPHA);
    if (alpha && (x + y) % 3 == 0) v = 0;
    if (alpha && (x + y) % 3 == 1) v = maxValue;
    return v & maxValue;
}

void appendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}

void writeRows(png_structp png, png_infop info, const PngKind& kind, std::vector<png_bytep>& rows) {
    png_set_IHDR(png, info, kWidth, kHeight, kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    png_byte alphas[16];
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        const int entries = std::min(1 << kind.bitDepth, 16);
        for (int i = 0; i < entries; ++i) {
            palette[i] = {png_byte(i * 17), png_byte(255 - i * 13), png_byte(i * 91)};
            alphas[i] = kind.partialAlpha ? png_byte(i * 60) : png_byte(0);
        }
        png_set_PLTE(png, info, palette, entries);
        if (kind.paletteAlphas > 0) png_set_tRNS(png, info, alphas, kind.paletteAlphas, nullptr);
    }
    if (kind.transparentColour) {
        png_color_16 key{};
        key.gray = png_uint_16(sampleAt(kind, 0, 0, 0));
        key.red = key.gray;
        key.green = png_uint_16(sampleAt(kind, 0, 0, 1));
        key.blue = png_uint_16(sampleAt(kind, 0, 0, 2));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    if (kind.bitDepth < 8) png_set_packing(png);  // rows below hold one sample a byte
    if (kind.interlaced) png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
}

// The file, written by libpng itself; empty if libpng refused.
std::vector<uint8_t> pngOf(const PngKind& kind) {
    const int channels = channelsOf(kind.colourType);
    const int bytesPerSample = kind.bitDepth == 16 ? 2 : 1;
    std::vector<uint8_t> samples(size_t(kWidth) * kHeight * size_t(channels * bytesPerSample));
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[size_t(y)] = samples.data() + size_t(y) * kWidth * size_t(channels * bytesPerSample);
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = sampleAt(kind, x, y, c);
                uint8_t* at = rows[size_t(y)] + size_t(x * channels + c) * size_t(bytesPerSample);
                if (bytesPerSample == 2)
                    at[0] = uint8_t(v >> 8), at[1] = uint8_t(v);
                else
                    at[0] = uint8_t(v);
            }
    }
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendToVector, flushNothing);
    if (setjmp(png_jmpbuf(png))) {
        file.clear();
    } else {
        writeRows(png, info, kind, rows);
    }
    png_destroy_write_struct(&png, &info);
    return file;
}

// What SDL_image's reader makes of the file, converted to RGBA.
std::optional<Image> decodedBySdlImage(const std::vector<uint8_t>& file) {
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), int(file.size()));
    SDL_Surface* read = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!read) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

TEST(PngDecoder, EveryKindOfPngGivesTheSamePixelsAsSdlImage) {
    const PngKind kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8},
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, 0, false, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette, one transparent entry", PNG_COLOR_TYPE_PALETTE, 8, false, 1},
        {"palette, translucent entries", PNG_COLOR_TYPE_PALETTE, 8, false, 16, true},
        {"palette of 4 bits", PNG_COLOR_TYPE_PALETTE, 4, false, 5, true},
        {"palette of 1 bit", PNG_COLOR_TYPE_PALETTE, 1},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"RGBA of 16 bits", PNG_COLOR_TYPE_RGBA, 16},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16},
        {"grey of 16 bits", PNG_COLOR_TYPE_GRAY, 16},
        {"grey with alpha of 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
        {"palette interlaced, translucent", PNG_COLOR_TYPE_PALETTE, 8, true, 16, true},
        {"grey of 16 bits interlaced", PNG_COLOR_TYPE_GRAY, 16, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::vector<uint8_t> file = pngOf(kind);
        ASSERT_FALSE(file.empty());
        std::optional<Image> expected = decodedBySdlImage(file);
        ASSERT_TRUE(expected) << IMG_GetError();
        std::optional<Image> ours = Image::decode(file);
        ASSERT_TRUE(ours);
        ASSERT_EQ(ours->size(), (PixelSize{kWidth, kHeight}));
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!(ours->at(x, y) == expected->at(x, y)) && differing++ == 0)
                    ADD_FAILURE() << "first difference at " << x << "," << y;
        EXPECT_EQ(differing, 0);
    }
}

// Broken pixel data behind a good header: refused with libpng's reason, nothing kept of the picture.
TEST(PngDecoder, BrokenPixelDataGivesNothing) {
    const std::vector<uint8_t> good = pngOf({"RGBA", PNG_COLOR_TYPE_RGBA, 8});
    ASSERT_FALSE(good.empty());
    auto idat = std::search(good.begin(), good.end(), "IDAT", "IDAT" + 4);
    ASSERT_NE(idat, good.end());
    const size_t dataAt = size_t(idat - good.begin()) + 4;
    std::vector<uint8_t> badCrc = good;
    badCrc[dataAt + 2] ^= 0x5a;
    std::vector<uint8_t> badBitDepth = good;
    badBitDepth[24] = 7;  // IHDR's bit depth, under a CRC that matches
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), badBitDepth.data() + 12, 4 + 13);
    for (int i = 0; i < 4; ++i) badBitDepth[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    for (const auto& bytes : {badCrc, badBitDepth}) {
        logging::clear();
        const size_t liveBefore = Image::liveBytes();
        EXPECT_FALSE(Image::decode(bytes));
        EXPECT_EQ(Image::liveBytes(), liveBefore);
        bool logged = false;
        for (const LogEntry& e : logging::entries())
            logged = logged || e.text.find("cannot decode image") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace lumi
