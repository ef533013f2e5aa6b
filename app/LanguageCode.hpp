#pragma once
// The device language number: a two-letter language code's position in the game's code list.

#include <string_view>

// Position of `code` in the game's language list (0 = "ad" ... 54 = "zh"); 13 ("en") when it is not listed.
int getCurrentLanguageID(std::string_view code);
