/*
 * Checks the two helpers for text from the host: parseScaleMyView turns a whole number n into n +
 * 1 or gives no value, and printable makes text fit for a log line.
 */
#include "app/ScaleText.hpp"

#include <gtest/gtest.h>

TEST(ScaleText, WholeNumbersGiveNPlusOne) {
    // No upper limit applies here: 150 gives 151. "-0" counts as 0 and gives 1, while a doubled
    // sign is refused.
    struct Case {
        const char* text;
        std::optional<float> pixels;
    } cases[] = {
        {"40", 41.0f}, {"99", 100.0f}, {"0", 1.0f},         {"+5", 6.0f},        {"150", 151.0f},
        {"", {}},      {"abc", {}},    {"12x", {}},         {" 12", {}},         {"12 ", {}},
        {"1.5", {}},   {"-1", {}},     {"-5", {}},          {"++5", {}},         {"+-5", {}},
        {"+-0", {}},   {"-0", 1.0f},   {"99999999999", {}}, {"-2147483648", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(game::parseScaleMyView(c.text), c.pixels) << '"' << c.text << '"';
}

TEST(ScaleText, PrintableEscapesAndTruncates) {
    EXPECT_EQ(game::printable("a\nb\x01"), "a\\x0ab\\x01");
    // 64 characters are kept and "..." is added: 67.
    EXPECT_EQ(game::printable(std::string(100, 'x')).size(), 67u);
    // Escapes count towards the 64: a host text of control bytes gives no longer a line.
    std::string sixteenEscapes;
    // One escape takes four characters, so 16 of them fill the 64.
    for (int i = 0; i < 16; ++i) sixteenEscapes += "\\x8b";
    EXPECT_EQ(game::printable(std::string(100, '\x8b')), sixteenEscapes + "...");
}
