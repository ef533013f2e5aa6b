#include "engine/storage/detail/ShortestNumber.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Where the standard library has the floating-point to_chars, the writer must give its exact text; the
// browser build (which lacks it) then writes the same settings file.
TEST(ShortestNumber, WritesWhatToCharsWrites) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.85,
                            0.8,
                            1.25,
                            100.0,
                            1000000.0,
                            1e20,
                            1e21,
                            1.5e-7,
                            0.0001,
                            0.001,
                            123456789.0,
                            1e15,
                            1e16,
                            1e17,
                            0.1 + 0.2,
                            1.0 / 3.0,
                            2.0 / 3.0,
                            static_cast<double>(0.85f),
                            static_cast<double>(1.3f),
                            5e-324,
                            1.7976931348623157e308,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            123.456,
                            4.35,
                            9.999999999999999e22,
                            12345678901234567890.0};
    for (double v : cases) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        EXPECT_EQ(lumi::detail::shortestNumberText(v), std::string(buf, end)) << "value " << v;
    }
}

TEST(ShortestNumber, ReadsBackExactly) {
    // A spread of values across the exponent range, every one must survive the round trip.
    for (double v = 1e-300; v < 1e300; v *= 7.3) {
        const std::string text = lumi::detail::shortestNumberText(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(lumi::detail::shortestNumberText(std::nan("")), "nan");
}

}  // namespace
