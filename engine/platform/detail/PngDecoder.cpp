/*
 * Decodes a PNG held in memory into an Image whose rows libpng fills directly. decodePng owns the
 * reader state, the pixels and the row pointers, and passes them down through readRowsGuarded to
 * readRows. Any libpng error, including those raised here, goes through onError, which keeps the
 * message and jumps back to readRowsGuarded. The libpng structs are then released on success and
 * failure alike.
 */
#include "engine/platform/detail/PngDecoder.hpp"

#include "engine/core/Log.hpp"

#if defined(LUMI_HAVE_LIBPNG)

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lumi::detail {
namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Lives in decodePng's frame, so the message can still be logged once the libpng structs are gone.
// Longer messages are cut to 159 characters.
struct ErrorText {
    char text[160] = "";
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap. png_error does not return, so the
    // copy below runs only when all the bytes are there.
    if (length > reader->size - reader->at) png_error(png, "the data ends early");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

// libpng requires an error handler not to return, hence the jump.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (an odd colour profile, a bad CRC in an ancillary chunk) leave the pixels good.
void onWarning(png_structp, png_const_charp) {}

void readRows(png_structp png, png_infop info, png_bytep* rows, PixelSize size) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // The row pointers were laid out for `size`; a larger picture would be written past the end of
    // the Image.
    if (width != png_uint_32(size.width) || height != png_uint_32(size.height))
        png_error(png, "its size differs from its header's");
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);  // palette to RGB, grey to 8 bits, a tRNS chunk to alpha
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where the file has no alpha of any kind
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The Image's rows are spaced width * 4 bytes apart, so the transforms above must have ended
    // in exactly four 8-bit channels.
    if (png_get_rowbytes(png, info) != size_t(size.width) * 4) png_error(png, "rows are not RGBA after reading");
    png_read_image(png, rows);
}

// libpng reports errors by jumping back here: nothing with a destructor lives in this frame.
bool readRowsGuarded(png_structp png, png_infop info, png_bytep* rows, PixelSize size) {
    if (setjmp(png_jmpbuf(png))) return false;
    readRows(png, info, rows, size);
    return true;
}

}  // namespace

std::optional<Image> decodePng(std::span<const uint8_t> bytes, PixelSize size, const char* name) {
    ErrorText error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Reached with `png` null or with only the info struct missing; libpng accepts both.
        png_destroy_read_struct(&png, nullptr, nullptr);
        logLine("platform: %s: cannot start the PNG reader", name);
        return std::nullopt;
    }
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &reader, readFromMemory);
    std::optional<Image> image(std::in_place, size.width, size.height);
    std::vector<png_bytep> rows(size_t(size.height));
    // Rows are packed without padding: at width 10, row 3 starts at byte 120.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = image->data() + y * size_t(size.width) * 4;
    const bool read = readRowsGuarded(png, info, rows.data(), size);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) {
        logLine("platform: %s: cannot decode image: %s", name, error.text);
        return std::nullopt;
    }
    return image;
}

}  // namespace lumi::detail

#else

namespace lumi::detail {

// Same signature as the libpng version, so callers link either way; the bytes are not looked at.
std::optional<Image> decodePng(std::span<const uint8_t>, PixelSize, const char* name) {
    logLine("platform: %s: this build reads PNGs through SDL_image", name);
    return std::nullopt;
}

}  // namespace lumi::detail

#endif
