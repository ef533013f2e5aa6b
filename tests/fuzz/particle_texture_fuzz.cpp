// The textureImageData text of a particle description: base64 of a gzip or zlib stream of an image
// file. Decoding any text must end in bytes under the size cap or a refusal.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/particles/detail/EmbeddedTexture.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::QuietLog quiet;
    // First byte picks the stage, so both the text path and the raw compressed path are explored.
    if (size == 0) return 0;
    std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] & 1) {
        auto image = lumi::detail::inflateImage(rest);
        if (image) FUZZ_REQUIRE(image->size() <= lumi::detail::kMaxEmbeddedImageBytes);
    } else {
        std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
        auto image = lumi::detail::decodeEmbeddedTexture(text);
        if (image) FUZZ_REQUIRE(image->size() <= lumi::detail::kMaxEmbeddedImageBytes);
        auto raw = lumi::detail::decodeBase64(text);
        if (raw) FUZZ_REQUIRE(raw->size() <= text.size());
    }
    return 0;
}
