#include "app/ScaleText.hpp"

#include <charconv>
#include <cstdint>

#include "engine/core/Log.hpp"

namespace game {

std::optional<float> parseScaleMyView(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);  // from_chars takes '-' but not '+'
    // One sign at most: "+-0" would otherwise pass as 0.
    if (digits.empty() || (digits.size() < text.size() && (digits.front() == '+' || digits.front() == '-')))
        return std::nullopt;
    int32_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    float pixels = static_cast<float>(n) + 1.0f;
    if (pixels / 100.0f <= 0.0f) return std::nullopt;
    return pixels;
}

std::string printable(std::string_view text) {
    // The text's log form (an escaped byte takes four characters) up to 64 characters, the last escape
    // perhaps running 3 past them, then "..." when some were left out: a text of control bytes must not
    // make the line four times as long.
    std::string shown;
    size_t used = 0;
    while (used < text.size() && shown.size() < 64) shown += lumi::logging::printable(text.substr(used++, 1), 1);
    if (used < text.size()) shown += "...";
    return shown;
}

}  // namespace game
