#pragma once
// Shared by the fuzz targets: a quiet engine log and a check that stops the run with a reason.
//
//   FUZZ_REQUIRE(cond)   a broken promise of the parser under test: print it and abort, so libFuzzer
//                        keeps the input as a crash
//   QuietLog             silences the log's stderr echo and drops kept lines after each input

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.hpp"

#define FUZZ_REQUIRE(cond)                                                                    \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "fuzz: broken promise: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace lumi::fuzz {

// One per input: the log would otherwise print every refusal and keep every line.
struct QuietLog {
    QuietLog() {
        static const bool silenced = (logging::setEchoToStderr(std::getenv("FUZZ_LOG") != nullptr), true);
        (void)silenced;
    }
    ~QuietLog() { logging::clear(); }
};

}  // namespace lumi::fuzz
