/*
 * Reads PNG and JPEG bytes into RGBA pixels and writes pixels back out as PNG files. decode,
 * decodeForDrawing and loadFile share decodeChecked, which vets the bytes with readHeader,
 * compares the pixel bytes with what the budget has left, and then picks a decoder. The two probes
 * stop after the header stage and allocate no pixels. Each image reports its pixel bytes through
 * its Tally to one process-wide atomic total, and the budget check reads that total.
 */
#include "engine/platform/Image.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/platform/OpaqueBlocks.hpp"
#include "engine/platform/detail/EdgeBleed.hpp"
#include "engine/platform/detail/PngDecoder.hpp"
#include "engine/platform/detail/PngEncoder.hpp"
#include "engine/platform/detail/SdlHandles.hpp"
#include "engine/platform/detail/SurfaceImage.hpp"

namespace lumi {
namespace {

// Big endian, as PNG stores its integers. The casts come before the shifts because a byte of 0x80
// or more shifted by 24 would not fit an int. The caller must have checked that four bytes are
// there.
uint32_t readBe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t readBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format;
    PixelSize size;
    // PNG: the content pipeline's trim records (Image.hpp), as the walk over the chunks met them.
    int trimRecords = 0;
    // Means something only while trimRecords is above 0.
    size_t firstTrimAt = 0;  // where the first one starts (its length field)
    bool trimAfterPixels = false;
};

bool isPng(std::span<const uint8_t> b) {
    static constexpr uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}
bool isJpeg(std::span<const uint8_t> b) { return b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8; }

// The signature takes bytes 0 to 7, the first chunk's length 8 to 11 and its type 12 to 15; width
// and height follow at 16 and 20, hence the minimum of 24 bytes.
std::optional<PixelSize> pngSize(std::span<const uint8_t> b) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    uint32_t w = readBe32(b.data() + 16), h = readBe32(b.data() + 20);
    // This bound only keeps the conversion to int in range; readHeader applies the tighter
    // kMaxSide.
    if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) return std::nullopt;
    return PixelSize{int(w), int(h)};
}

// Every chunk (length, type, data, CRC) must end inside the file, up to IEND. SDL_image's PNG reader
// ignores short reads, and libpng then re-reads the stale chunk header forever: a cut file would hang.
// The same walk notes the trim records.
bool pngChunksFit(std::span<const uint8_t> b, const char* name, ImageHeader& header) {
    // The first chunk starts right after the 8-byte signature, which readHeader has already
    // matched.
    size_t at = 8;
    bool pixelsSeen = false;
    while (at + 8 <= b.size()) {
        // 12 is the length field, the type and the CRC, 4 bytes each. An IHDR at byte 8 with 13
        // data bytes ends at 33, where the next chunk starts. The 64-bit sum keeps a length near 4
        // GB from wrapping to a small offset, and each step moves on by at least 12 bytes, so the
        // walk ends.
        const uint64_t end = at + 12 + uint64_t{readBe32(b.data() + at)};
        if (end > b.size()) {
            logLine(
                "platform: %s: PNG chunk at byte %zu runs past the end of the file (%zu bytes); the file is cut",
                name, at, b.size());
            return false;
        }
        const uint8_t* type = b.data() + at + 4;
        // The end of IEND itself was checked above; bytes after it are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        if (std::memcmp(type, "IDAT", 4) == 0) pixelsSeen = true;
        if (std::memcmp(type, "trIM", 4) == 0) {
            // Later records are only counted, since readTrimRecord ignores them all when there is
            // more than one.
            if (header.trimRecords++ == 0) header.firstTrimAt = at;
            header.trimAfterPixels = header.trimAfterPixels || pixelsSeen;
        }
        at = size_t(end);
    }
    logLine("platform: %s: PNG ends at byte %zu without its IEND chunk; the file is cut", name, b.size());
    return false;
}

// Walks the JPEG markers up to the first start-of-frame, which carries the size.
std::optional<PixelSize> jpegSize(std::span<const uint8_t> b) {
    // Skips the two-byte start marker that isJpeg matched.
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        uint8_t marker = b[i + 1];
        // Moves one byte, not two: the second 0xFF may be the one that introduces the real marker.
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // Start of image, the restart markers and TEM stand alone, with no length field to skip
        // by.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        uint16_t len = readBe16(b.data() + i + 2);
        // C4, C8 and CC lie inside the start-of-frame range but are not frame headers; reading a
        // size from a Huffman table (C4) would give nonsense.
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // The frame header has the marker (2 bytes), length (2) and sample precision (1), then
            // height at i + 5 and width at i + 7, so nine bytes must be present. Height comes
            // first, unlike in PNG.
            if (i + 9 > b.size()) return std::nullopt;
            uint16_t h = readBe16(b.data() + i + 5), w = readBe16(b.data() + i + 7);
            if (w == 0 || h == 0) return std::nullopt;
            return PixelSize{w, h};
        }
        // The length counts its own two bytes but not the marker, so anything below 2 is
        // malformed, and a segment of length 16 advances i by 18.
        if (len < 2) return std::nullopt;
        i += 2 + len;
    }
    return std::nullopt;
}

// The format and size, or nothing (with a log line) for bytes the decoder must not see: formats other
// than PNG and JPEG (the content has none, and the other readers have faults of their own), headers we
// cannot read (the decoder would guess, and a guessed frame size can cost gigabytes), sizes above the
// cap and cut PNGs.
std::optional<ImageHeader> readHeader(std::span<const uint8_t> b, const char* name) {
    if (b.empty()) {
        logLine("platform: %s: empty image file", name);
        return std::nullopt;
    }
    std::optional<ImageHeader> header;
    if (isPng(b)) {
        if (auto size = pngSize(b)) header = ImageHeader{ImageFormat::Png, *size};
    } else if (isJpeg(b)) {
        if (auto size = jpegSize(b)) header = ImageHeader{ImageFormat::Jpeg, *size};
    } else {
        logLine("platform: %s: not a PNG or JPEG image; refused", name);
        return std::nullopt;
    }
    const char* formatName = isPng(b) ? "PNG" : "JPEG";
    if (!header) {
        logLine("platform: %s: unreadable %s header; refused", name, formatName);
        return std::nullopt;
    }
    // Each side is capped on its own, so an accepted picture needs at most 8192 * 8192 * 4 bytes,
    // which is 256 MB.
    if (header->size.width > Image::kMaxSide || header->size.height > Image::kMaxSide) {
        logLine("platform: %s: %s header promises %dx%d pixels, more than %dx%d; refused", name, formatName,
                header->size.width, header->size.height, Image::kMaxSide, Image::kMaxSide);
        return std::nullopt;
    }
    // Also fills in the trim fields of the header, which readTrimRecord needs later.
    if (header->format == ImageFormat::Png && !pngChunksFit(b, name, *header)) return std::nullopt;
    return header;
}

// The pipeline's record of a cut picture (Image.hpp), from the chunks readHeader found to fit the file.
PictureGeometry readTrimRecord(std::span<const uint8_t> b, const ImageHeader& header, const char* name) {
    const PixelSize stored = header.size;
    // The answer for a missing or rejected record: logical and stored size agree, so isTrimmed()
    // is false.
    const PictureGeometry untrimmed{stored, stored, 0, 0};
    if (header.trimRecords == 0) return untrimmed;
    if (header.trimAfterPixels) {
        logLine("platform: %s: trim record after the pixel data; ignored, the picture is untrimmed", name);
        return untrimmed;
    }
    if (header.trimRecords > 1) {
        logLine("platform: %s: two trim records; ignored, the picture is untrimmed", name);
        return untrimmed;
    }
    // firstTrimAt points at the length field, so the type is 4 bytes on and the body 8. The chunk
    // walk has shown that the whole chunk, CRC included, lies inside the file.
    const uint8_t* type = b.data() + header.firstTrimAt + 4;
    const uint8_t* body = type + 4;
    const uint32_t length = readBe32(b.data() + header.firstTrimAt);
    if (length != 16) {
        logLine("platform: %s: trim record of %u bytes, not 16; ignored, the picture is untrimmed", name,
                unsigned(length));
        return untrimmed;
    }
    // A PNG chunk's CRC covers the type and the data but not the length, so it runs over 4 + 16
    // bytes from the type.
    const uLong crc = crc32_z(crc32(0L, Z_NULL, 0), type, 4 + 16);
    if (uint32_t(crc) != readBe32(body + 16)) {
        logLine("platform: %s: trim record fails its CRC; ignored, the picture is untrimmed", name);
        return untrimmed;
    }
    const uint32_t w = readBe32(body), h = readBe32(body + 4), x = readBe32(body + 8), y = readBe32(body + 12);
    // x <= w and y <= h are tested before the subtractions, which are unsigned and would wrap
    // otherwise. With a logical width of 100 and 80 stored pixels, an offset of 10 fits (80 <= 90)
    // and one of 30 does not (80 > 70).
    const bool fits = w >= 1 && h >= 1 && w <= uint32_t(Image::kMaxSide) && h <= uint32_t(Image::kMaxSide) &&
                      x <= w && y <= h && uint32_t(stored.width) <= w - x && uint32_t(stored.height) <= h - y;
    if (!fits) {
        logLine(
            "platform: %s: trim record (%ux%u, pixels at %u,%u) does not fit its %dx%d pixels; ignored, "
            "the picture is untrimmed",
            name, unsigned(w), unsigned(h), unsigned(x), unsigned(y), stored.width, stored.height);
        return untrimmed;
    }
    return PictureGeometry{{int(w), int(h)}, stored, int(x), int(y)};
}

// A function-local static is initialised on first use, so an image built during another file's
// static initialisation still finds the counter ready.
std::atomic<size_t>& liveTotal() {
    static std::atomic<size_t> total{0};
    return total;
}

std::atomic<size_t>& budget() {
    static std::atomic<size_t> bytes{Image::kDefaultDecodedBudget};
    return bytes;
}

// `name` serves only the log lines. The checks run from cheap to costly, and each refusal returns
// before a decoder has started.
std::optional<Image> decodeChecked(std::span<const uint8_t> bytes, const char* name) {
    std::optional<ImageHeader> header = readHeader(bytes, name);
    if (!header) return std::nullopt;
    // Checked before anything is allocated; SDL_image's decoding briefly needs more (its surface and the
    // conversion), libpng's only the image itself.
    const size_t needed = size_t(header->size.width) * size_t(header->size.height) * 4;
    const size_t live = liveTotal().load(), limit = budget().load();
    // Subtracting from the limit avoids a sum that could wrap, and the first test keeps the
    // subtraction from going below zero. With a limit of 768 MB, a 256 MB picture passes while at
    // most 512 MB are live.
    if (needed > limit || live > limit - needed) {
        logLine(
            "platform: %s: its %dx%d pixels would take decoded pictures to %zu MB, past the budget of "
            "%zu MB; refused",
            name, header->size.width, header->size.height, (live + needed) >> 20, limit >> 20);
        return std::nullopt;
    }
    // Without the PNG decoder built in, PNGs take the SDL_image path below, as JPEGs do in either
    // case.
    if (header->format == ImageFormat::Png && detail::kHavePngDecoder)
        return detail::decodePng(bytes, header->size, name);
    // SDL takes the length as an int, so a larger file would be cut or turn negative in the cast.
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        logLine("platform: %s: image file of %zu bytes is too large", name, bytes.size());
        return std::nullopt;
    }
    // SDL reads straight from the caller's bytes without copying them, so they must outlive the
    // decoding.
    detail::RwopsPtr rw(SDL_RWFromConstMem(bytes.data(), int(bytes.size())));
    if (!rw) {
        logLine("platform: %s: cannot read image bytes: %s", name, SDL_GetError());
        return std::nullopt;
    }
    // The format's own reader: IMG_Load_RW would try every reader SDL_image has.
    detail::SurfacePtr surf(header->format == ImageFormat::Png ? IMG_LoadPNG_RW(rw.get())
                                                               : IMG_LoadJPG_RW(rw.get()));
    if (!surf) {
        logLine("platform: %s: cannot decode image: %s", name, IMG_GetError());
        return std::nullopt;
    }
    return detail::imageFromSurface(surf.get());
}

}  // namespace

// The destructor takes off the same m_bytes that was added here. The total stays right because
// m_bytes otherwise changes only by a swap or by being zeroed in a move.
Image::Tally::Tally(size_t bytes) : m_bytes(bytes) { liveTotal().fetch_add(bytes); }
// `other` arrives already counted, and after the swap its destructor takes off the old amount.
// Assigning Tally(100) over one of 400 adds 100, then subtracts 400.
Image::Tally& Image::Tally::operator=(Tally other) noexcept {
    std::swap(m_bytes, other.m_bytes);
    return *this;
}
Image::Tally::~Tally() { liveTotal().fetch_sub(m_bytes); }

size_t Image::liveBytes() { return liveTotal().load(); }
size_t Image::decodedBudget() { return budget().load(); }
// Affects later decodes only; images already alive stay, even if they exceed the new limit.
void Image::setDecodedBudget(size_t bytes) { budget().store(bytes); }

// Negative sides become 0 before they reach size_t, where they would turn huge. The members
// initialise in declaration order, so m_pixels may use the sides and m_tally the buffer size. The
// bytes are counted, but the budget is not checked here.
Image::Image(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(size_t(m_width) * size_t(m_height) * 4),
      m_tally(m_pixels.size()) {}

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : m_width(width), m_height(height), m_pixels(std::move(rgba)) {
    // The sign tests come first for the same reason. The buffer must match exactly: 3 x 2 pixels
    // take 24 bytes, no more and no fewer.
    if (width <= 0 || height <= 0 || m_pixels.size() != size_t(width) * size_t(height) * 4) {
        logLine("platform: image of %dx%d given %zu bytes; left empty", width, height, m_pixels.size());
        m_width = m_height = 0;
        m_pixels.clear();
        // clear() alone keeps the capacity, which would hold memory that the tally counts as 0.
        m_pixels.shrink_to_fit();
    }
    // Counted only now, because the check above may have dropped the pixels.
    m_tally = Tally(m_pixels.size());
}

std::optional<Image> Image::decode(std::span<const uint8_t> bytes) { return decodeChecked(bytes, "image data"); }

std::optional<Image> Image::decodeForDrawing(std::span<const uint8_t> bytes) {
    std::optional<Image> image = decodeChecked(bytes, "image data");
    if (image) detail::bleedIntoTransparent(image->data(), image->width(), image->height());
    return image;
}

// For a PNG the chunk walk runs here too, so `bytes` must be the whole file and not just its
// start. The budget is not consulted.
std::optional<PixelSize> Image::probeSize(std::span<const uint8_t> bytes) {
    std::optional<ImageHeader> header = readHeader(bytes, "image data");
    if (!header) return std::nullopt;
    return header->size;
}

// A rejected trim record does not fail the call; it gives the untrimmed geometry.
std::optional<PictureGeometry> Image::probeGeometry(std::span<const uint8_t> bytes, const char* name) {
    std::optional<ImageHeader> header = readHeader(bytes, name);
    if (!header) return std::nullopt;
    if (header->format != ImageFormat::Png) return PictureGeometry{header->size, header->size, 0, 0};
    return readTrimRecord(bytes, *header, name);
}

std::optional<Image> Image::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        logLine("platform: cannot open image %s", path.c_str());
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeChecked(bytes, path.c_str());
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        logLine("platform: refusing to save an empty image to %s", path.c_str());
        return false;
    }
    // Encoded in full before the disk is touched, so a failure here leaves an existing file as it
    // was.
    std::optional<std::vector<uint8_t>> png = detail::encodePngRgba(data(), m_width, m_height);
    if (!png) {
        logLine("platform: cannot encode %s", path.c_str());
        return false;
    }
    // Written beside the target and renamed over it, so a reader never sees half a picture. The partial
    // file is created exclusively under a name nobody can guess: a link planted under a predictable name
    // would have been followed and its target overwritten.
    std::string partial = path + ".part-XXXXXX";
    // mkstemp replaces the X's in place, so `partial` then holds the real name for the rename and
    // the unlinks.
    int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        logLine("platform: cannot save %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);  // a picture for the host to read, not a private file
    bool written = true;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; a signal
    // before any byte was written just means another try.
    for (size_t at = 0; at < png->size();) {
        ssize_t n = ::write(fd, png->data() + at, png->size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        at += size_t(n);
    }
    // Kept now, because close may overwrite errno.
    int writeErr = errno;
    // close comes first in the condition so that the descriptor is released after a failed write
    // too. Some file systems report a write error only here.
    if (::close(fd) != 0 && written) {
        written = false;
        writeErr = errno;
    }
    if (!written) {
        logLine("platform: cannot save %s: %s", path.c_str(), std::strerror(writeErr));
        ::unlink(partial.c_str());
        return false;
    }
    // Being in the same directory keeps both names on one file system, which rename needs to
    // replace the target in a single step.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        logLine("platform: cannot save %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

bool Image::isOpaque() const {
    if (empty()) return false;
    // Eight pixels' alpha at a time: the AND of the words keeps 0xff in each alpha byte only if all are.
    const uint8_t* p = m_pixels.data();
    const size_t n = m_pixels.size();
    size_t i = 0;
    uint64_t all = ~uint64_t{0};
    // 32 bytes are eight pixels in four words; memcpy reads them without needing the pixels to be
    // aligned.
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, p + i, 32);
        all &= w[0] & w[1] & w[2] & w[3];
        // On a little-endian host, bytes 3 and 7 of a word, the two alphas, are its bits 24 to 31
        // and 56 to 63. A single alpha of 254 clears a bit and ends the scan.
        if ((all & 0xff000000ff000000ull) != 0xff000000ff000000ull) return false;
    }
    // The last pixels that do not fill a group of eight, at most seven: 10 pixels are one group
    // and two here.
    for (; i < n; i += 4)
        if (p[i + 3] != 255) return false;
    return true;
}

// Scans the pixels anew on each call, so keep the result if it is needed often.
PixelRect Image::opaqueCore() const { return OpaqueBlocks(*this).largestWithin({0, 0, m_width, m_height}); }

// Outside the picture everything reads as transparent black.
Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Writes outside the picture are dropped, and the pixel is replaced, not blended.
void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::fill(Color4B c) { fillRect(0, 0, m_width, m_height, c); }

void Image::fillRect(int x, int y, int w, int h, Color4B c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edge comes from the unclipped x, so x = -5 with w = 20 fills columns 0 to 14. A zero
    // or negative size leaves the loops empty. x + w and y + h must fit an int.
    int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) set(xx, yy, c);
}

}  // namespace lumi
