#pragma once
// Decoded pixels in memory: RGBA, 8 bits per channel, rows top to bottom, tightly packed.
//
//   Image::decode(bytes)     full decode of a PNG (libpng, straight into the image) or JPEG (SDL_image);
//                            nothing on bad data
//   Image::probeSize(bytes)  the pixel size from the file header alone; nothing where decode would refuse
//   Image::probeGeometry(bytes)  that size and, for a picture whose transparent margins the content
//                            pipeline cut, the picture it stands for (PictureGeometry)
//   Image::loadFile(path)    decode a file on disk
//   image.savePng(path)      PNG with its alpha channel
//
// Only PNG and JPEG are read, and only with a readable header of at most kMaxSide pixels a side and,
// for PNG, every chunk inside the file: other bytes never reach the readers.
// Decoding also keeps the pixels of every image alive under a total budget (decodedBudget): the side cap
// alone let a few small files of 8192 x 8192 pixels claim gigabytes between them. A picture that would take
// the total past it is refused with a log line.
// Failures log "platform: ..." and return nothing/false; the image is left as it was.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/platform/GpuTypes.hpp"

namespace lumi {

// A picture as stored against the picture it stands for. The content pipeline cuts the fully transparent
// margins of most pictures and records, in a private PNG chunk `trIM` right after IHDR, the logical
// (uncut) size and where the stored pixels sit in it (16 bytes, big endian: logical width, logical
// height, x and y of the stored pixels from the top-left corner). Everything but the drawn quad uses the
// logical size. A PNG without the chunk is its own logical picture; a chunk that is malformed (length,
// CRC, a second one, after the pixel data) or does not fit the pixels is logged and ignored.
struct PictureGeometry {
    PixelSize logical;
    PixelSize stored;
    int offsetX = 0, offsetY = 0;  // of the stored pixels in the logical picture
    bool isTrimmed() const { return !(logical == stored); }
    constexpr bool operator==(const PictureGeometry&) const = default;
};

class Image {
public:
    static constexpr int kMaxSide = 8192;
    // Three full screens of the largest pictures the game could show at once are far below it.
    static constexpr size_t kDefaultDecodedBudget = size_t{768} << 20;

    // Bytes of pixels held by all images alive now (decoded, rendered text, read-backs alike).
    static size_t liveBytes();
    static size_t decodedBudget();
    static void setDecodedBudget(size_t bytes);  // tests

    Image() = default;
    Image(int width, int height);  // transparent black
    Image(int width, int height, std::vector<uint8_t> rgba);

    static std::optional<Image> decode(std::span<const uint8_t> bytes);
    // decode() for a picture that is going to be drawn: the fully transparent pixels next to its visible
    // edge take the edge's colour (alpha stays 0), so filtering never blends the edge towards black.
    static std::optional<Image> decodeForDrawing(std::span<const uint8_t> bytes);
    static std::optional<PixelSize> probeSize(std::span<const uint8_t> bytes);
    // Nothing where probeSize gives nothing; `name` goes into the log lines.
    static std::optional<PictureGeometry> probeGeometry(std::span<const uint8_t> bytes,
                                                        const char* name = "image data");
    static std::optional<Image> loadFile(const std::string& path);

    bool savePng(const std::string& path) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelSize size() const { return {m_width, m_height}; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    const uint8_t* data() const { return m_pixels.data(); }
    uint8_t* data() { return m_pixels.data(); }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // Every pixel at alpha 255 (false for an empty image).
    bool isOpaque() const;
    // A large rectangle (pixels, top-left origin) in which every pixel is at alpha 255: the largest one
    // made of whole 4 x 4 blocks, so it may miss a few opaque rows and columns at its edges. Empty when
    // there is none. What is drawn under such a part of a picture never shows.
    PixelRect opaqueCore() const;
    Color4B at(int x, int y) const;
    void set(int x, int y, Color4B c);
    void fill(Color4B c);
    void fillRect(int x, int y, int w, int h, Color4B c);

private:
    // Counts the pixel bytes of its image into liveBytes() for as long as the image holds them.
    class Tally {
    public:
        explicit Tally(size_t bytes = 0);
        Tally(const Tally& other) : Tally(other.m_bytes) {}
        Tally(Tally&& other) noexcept : m_bytes(other.m_bytes) { other.m_bytes = 0; }
        Tally& operator=(Tally other) noexcept;
        ~Tally();

    private:
        size_t m_bytes = 0;
    };

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    Tally m_tally;
};

}  // namespace lumi
