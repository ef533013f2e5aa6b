#pragma once
// Shared by the fuzz targets: a quiet engine log and a check that stops the run with a reason.
//
//   FUZZ_REQUIRE(cond)   a broken promise of the parser under test: print it and abort, so libFuzzer
//                        keeps the input as a crash
//   QuietLog             silences the log's stderr echo and drops kept lines after each input
//   TargetInput          the bytes to parse: the input, or in a `_large` target the input amplified

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"

#define FUZZ_REQUIRE(cond)                                                                         \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "fuzz: broken promise: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace lumi::fuzz {

// The large-input pass (targets named <target>_large): libFuzzer mutates small inputs quickly but never
// grows them to megabytes, where nesting limits, per-element costs and caps live. So the input is a
// recipe: its last four bytes choose a slice of the rest (start and length as shares of it) and how many
// times that slice is repeated in place, up to kLargeBytes in all. Repeating "<array>" nests a document
// 100,000 levels deep, repeating an entry makes a table of a million, repeating a word inside a string
// makes a text of megabytes; the part before and after the slice stays as it was.
constexpr size_t kLargeBytes = size_t{4} << 20;

inline std::string amplified(const uint8_t* data, size_t size) {
    if (size < 5) return std::string(reinterpret_cast<const char*>(data), size);
    const uint8_t* c = data + size - 4;
    const size_t body = size - 4;
    const size_t start = body * c[0] / 256;
    const size_t length = std::max<size_t>(1, (body - start) * c[1] / 256);
    const size_t slice = std::min(length, body - start);
    // From a few copies up to as many as fit in kLargeBytes, spread over the two control bytes.
    const size_t most = (kLargeBytes - body) / slice;
    const size_t copies = std::max<size_t>(1, most * ((size_t{c[2]} << 8) | c[3]) / 65535);
    std::string out;
    out.reserve(body + slice * copies);
    const char* text = reinterpret_cast<const char*>(data);
    out.append(text, start);
    for (size_t i = 0; i < copies; ++i) out.append(text + start, slice);
    out.append(text + start + slice, body - start - slice);
    return out;
}

// The bytes a target reads: the input itself, or in the large-input pass the input amplified.
struct TargetInput {
    TargetInput(const uint8_t* data, size_t size) {
#if defined(LUMI_FUZZ_LARGE)
        m_large = amplified(data, size);
        m_data = reinterpret_cast<const uint8_t*>(m_large.data());
        m_size = m_large.size();
#else
        m_data = data;
        m_size = size;
#endif
    }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    std::string_view text() const { return {reinterpret_cast<const char*>(m_data), m_size}; }

private:
    std::string m_large;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// One per input: the log would otherwise print every refusal and keep every line.
struct QuietLog {
    QuietLog() {
        static const bool silenced = (logging::setEchoToStderr(std::getenv("FUZZ_LOG") != nullptr), true);
        (void)silenced;
    }
    ~QuietLog() { logging::clear(); }
};

}  // namespace lumi::fuzz
