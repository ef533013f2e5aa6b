#pragma once
// Reading the host's banner-squeeze text.

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The squeezes a banner can ask for, as `ScalePixels`: vertical scales 0.1 to 1.0.
constexpr int kSmallestScalePixels = 10;
constexpr int kLargestScalePixels = 100;

// `ScalePixels` for the squeeze text n: n + 1, when n is a whole decimal number (optional sign, digits only,
// within 32-bit range) whose vertical scale (n + 1) / 100 lies within 0.1 to 1.0; nothing otherwise.
std::optional<float> parseScaleMyView(std::string_view text);

// The text's first 64 bytes with control and non-ASCII bytes escaped ("\\x0a"), then "..." when there was
// more (for log lines).
std::string printable(std::string_view text);

}  // namespace game
