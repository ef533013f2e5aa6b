// Sound lengths read from MP3 and WAVE headers: a headless run times voice lines with them. Any bytes
// must give a finite, non-negative length or nothing.
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/audio/detail/SoundLength.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::QuietLog quiet;
    std::span<const uint8_t> bytes(data, size);
    for (auto length : {lumi::detail::soundLengthSeconds(bytes), lumi::detail::mp3LengthSeconds(bytes),
                        lumi::detail::wavLengthSeconds(bytes)})
        if (length) FUZZ_REQUIRE(std::isfinite(*length) && *length >= 0);
    return 0;
}
