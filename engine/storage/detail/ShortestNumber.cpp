#include "engine/storage/detail/ShortestNumber.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumi::detail {

std::string shortestNumberText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    // The fewest significant digits that read back exactly, in "d.ddde[+-]x" form.
    char buf[40];
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, std::fabs(value));
        if (std::strtod(buf, nullptr) == std::fabs(value)) break;
    }
    std::string text = buf;
    const auto ePos = text.find('e');
    std::string digits = text.substr(0, ePos);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) {
        // Appended in two steps: GCC 12's -Wrestrict misfires on "." + substr at -O2.
        scientific += '.';
        scientific.append(digits, 1);
    }
    const int absExp = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (absExp < 10) scientific += "0";
    scientific += std::to_string(absExp);

    std::string fixed;
    if (exponent >= 0) {
        if (count - 1 <= exponent)
            fixed = digits + std::string(static_cast<size_t>(exponent - (count - 1)), '0');
        else
            fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    if (fixed.size() > scientific.size()) return sign + scientific;
    // A whole number in fixed form is written with its exact digits, not padded with zeros.
    if (exponent >= count - 1) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
    }
    return sign + fixed;
}

}  // namespace lumi::detail
