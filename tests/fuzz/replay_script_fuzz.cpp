// Replay scripts come from files on disk and from the command line: any bytes must give either
// commands or a "line N: ..." error, never a crash, and what is accepted must be in range.
#include "engine/runtime/ReplayScript.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tests/fuzz/FuzzSupport.hpp"

namespace {

// The parser's own limits, restated: a value outside them means a check was skipped.
constexpr float kMaxMagnitude = 100000.0f;
constexpr float kMaxFrames = 216000.0f;  // an hour of frames: `frames` has a limit of its own

// A comment starts at the start of a line or after white space; a '#' after anything else is text.
bool holdsComment(const std::string& s) {
    for (size_t i = s.find('#'); i != std::string::npos; i = s.find('#', i + 1))
        if (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* rawData, size_t rawSize) {
    const lumi::fuzz::TargetInput input(rawData, rawSize);
    const uint8_t* data = input.data();
    const size_t size = input.size();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    lumi::ReplayParseResult r = lumi::parseReplayScript(text);

    if (r.error) FUZZ_REQUIRE(r.error->rfind("line ", 0) == 0);
    int lastLine = 0;
    for (const lumi::ReplayCommand& c : r.commands) {
        FUZZ_REQUIRE(c.line > lastLine);  // one command per line, in order
        lastLine = c.line;
        FUZZ_REQUIRE(std::strcmp(lumi::replayOpName(c.op), "?") != 0);
        const float limit = c.op == lumi::ReplayOp::Frames ? kMaxFrames : kMaxMagnitude;
        for (float v : c.numbers) FUZZ_REQUIRE(std::isfinite(v) && std::fabs(v) <= limit);
        for (const lumi::ReplayTouchPoint& t : c.touches)
            FUZZ_REQUIRE(t.id >= 0 && t.id <= 1000 && std::isfinite(t.x) && std::isfinite(t.y));
        // Texts come from the line itself: no line break or comment may leak into them.
        FUZZ_REQUIRE(c.name.find('\n') == std::string::npos && c.other.find('\n') == std::string::npos);
        FUZZ_REQUIRE(!holdsComment(c.name) && !holdsComment(c.other));
        if (c.op == lumi::ReplayOp::Touch) FUZZ_REQUIRE(!c.touches.empty());
    }
    return 0;
}
