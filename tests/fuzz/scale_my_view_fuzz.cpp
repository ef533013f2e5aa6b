// The host's banner-squeeze text (`host ScaleMyView N`): whatever the host sends, the check accepts
// exactly an optional sign and decimal digits within 32-bit range whose n + 1 lies within 10 to 100 (a
// vertical scale of 0.1 to 1.0), and gives n + 1; the log form of the text is printable ASCII of bounded length,
// and unchanged when it already was.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ScaleText.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

// A plain reading of the rule, to hold the parser to: nothing when the text breaks it.
std::optional<float> expectedPixels(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        if (n > int64_t{1} << 32) return std::nullopt;  // beyond 32 bits either way
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX || n + 1 < 10 || n + 1 > 100) return std::nullopt;
    return static_cast<float>(n) + 1.0f;
}

bool allPrintable(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::optional<float> pixels = game::parseScaleMyView(text);
    std::optional<float> expected = expectedPixels(text);
    FUZZ_REQUIRE(pixels.has_value() == expected.has_value());
    if (pixels) {
        FUZZ_REQUIRE(*pixels == *expected);
        FUZZ_REQUIRE(*pixels >= 10.0f && *pixels <= 100.0f);  // the squeeze f = pixels / 100 is 0.1 to 1.0
    }

    // The first 64 bytes, each as itself or a four-character escape, then "..." when there was more.
    std::string shown = game::printable(text);
    FUZZ_REQUIRE(allPrintable(shown));
    FUZZ_REQUIRE(shown.size() <= 64 * 4 + 3);
    if (allPrintable(text) && text.size() <= 64) FUZZ_REQUIRE(shown == text);
    if (!allPrintable(text)) FUZZ_REQUIRE(shown.find("\\x") != std::string::npos || shown.size() > 64);
    return 0;
}
