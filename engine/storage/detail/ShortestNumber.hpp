#pragma once
// The shortest decimal text that reads back as exactly the same double, written as std::to_chars writes
// it (fixed or scientific, whichever is shorter, fixed on a tie; "inf", "nan"). Built on snprintf and
// strtod, because not every standard library we build with has the floating-point to_chars.

#include <string>

namespace lumi::detail {

std::string shortestNumberText(double value);

}  // namespace lumi::detail
