/*
 * Turns a language code into its index in a fixed list by a linear search. The match is exact and
 * case-sensitive: "fr" gives 19, while "FR" and "fr-CA" give the fallback.
 */
#include "app/LanguageCode.hpp"

#include <array>

namespace {

// The order is the numbering: the text table's columns follow it.
constexpr std::array<std::string_view, 55> kLanguageCodes = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh",
};

// Must stay the index of "en" above; a code inserted before it shifts both.
constexpr int kEnglish = 13;

}  // namespace

int getCurrentLanguageID(std::string_view code) {
    for (size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (kLanguageCodes[i] == code) return static_cast<int>(i);
    return kEnglish;
}
