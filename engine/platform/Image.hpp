#pragma once
// Decoded pixels in memory: RGBA, 8 bits per channel, rows top to bottom, tightly packed.
//
//   Image::decode(bytes)     full decode of a PNG or JPEG (SDL_image); nothing on bad data
//   Image::probeSize(bytes)  the pixel size from the file header alone; nothing where decode would refuse
//   Image::loadFile(path)    decode a file on disk
//   image.savePng(path)      PNG with its alpha channel
//
// Only PNG and JPEG are read, and only with a readable header of at most kMaxSide pixels a side and,
// for PNG, every chunk inside the file: other bytes never reach SDL_image's readers.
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
    static std::optional<PixelSize> probeSize(std::span<const uint8_t> bytes);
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
