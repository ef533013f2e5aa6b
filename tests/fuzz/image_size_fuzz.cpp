// Image sizes from PNG and JPEG headers: headless runs lay textures out with them instead of decoding.
// Whatever the bytes, the size is positive or absent, and the decoder agrees with the header: it decodes
// only what the header reader accepts, and gives the size the header promised, or a headless run would
// lay the scene out differently from a windowed one. Every input also goes through the real decoder
// (SDL_image), so a header check that lets a bad file through shows up as a hang, a leak or a
// 2 GB allocation.
#include <cstdint>
#include <span>

#include "engine/platform/Image.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::QuietLog quiet;
    std::span<const uint8_t> bytes(data, size);
    std::optional<lumi::PixelSize> probed = lumi::Image::probeSize(bytes);
    if (probed) {
        FUZZ_REQUIRE(probed->width > 0 && probed->height > 0);
        FUZZ_REQUIRE(probed->width <= lumi::Image::kMaxSide && probed->height <= lumi::Image::kMaxSide);
    }
    std::optional<lumi::Image> image = lumi::Image::decode(bytes);
    if (image) {
        FUZZ_REQUIRE(probed.has_value());
        FUZZ_REQUIRE(image->width() == probed->width && image->height() == probed->height);
    }
    return 0;
}
