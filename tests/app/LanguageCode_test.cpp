/*
 * Checks that getCurrentLanguageID knows lower-case two-letter codes and answers 13, the number of
 * "en", for others such as "sw", "EN" or "fra".
 */
#include "app/LanguageCode.hpp"

#include <gtest/gtest.h>

TEST(LanguageCode, NumbersFollowTheGamesList) {
    struct Case {
        const char* code;
        int id;
    } cases[] = {
        {"ad", 0},  {"en", 13}, {"fr", 19}, {"de", 10}, {"zh", 54},  {"hr", 22}, {"lv", 31},
        {"th", 49}, {"sw", 13}, {"", 13},   {"EN", 13}, {"fra", 13}, {"e", 13},
    };
    for (const auto& c : cases) EXPECT_EQ(getCurrentLanguageID(c.code), c.id) << c.code;
}
