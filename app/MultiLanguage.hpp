#pragma once
// Every sentence and label the game shows is looked up by its English key in "MultiLanguage.plist".

#include <string>
#include <string_view>

// Sets `LanguageID` (device language, or the stored choice) and returns element 13 of the key's array.
// A table that does not parse, a missing key, a value that is not an array, an array shorter than 14 or
// an element 13 that is not a string gives the key itself (and one log line per key).
std::string VukMultiLanguageString(std::string_view key);
