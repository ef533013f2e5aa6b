/*
 * Turns each log call into one stored line, echoed to stderr if wanted. The printf-style calls and
 * logMessage() all end in append(), which drops trailing newlines, rewrites the text through
 * sanitised() and then prints and stores it with the current clock value. Entries, clock and echo
 * switch share one state object, and its mutex guards the changes made to them.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace lumi {
namespace {

constexpr size_t kMaxEntries = 20000;

struct LogState {
    std::mutex mutex;  // the HTTP worker may log too
    std::vector<LogEntry> entries;
    double clock = 0;
    bool echo = true;
};

LogState& state() {
    // Built at first use, so code that logs during static initialisation already finds it ready.
    static LogState s;
    return s;
}

// Longest line kept; what follows is cut off and counted.
constexpr size_t kMaxLineBytes = 4096;

// Length of the well-formed UTF-8 sequence at text[i] that is not a control character, or 0.
size_t utf8SequenceAt(std::string_view text, size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len = b0 >= 0xf0 && b0 <= 0xf4 ? 4 : b0 >= 0xe0 ? 3 : b0 >= 0xc2 && b0 <= 0xdf ? 2 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    // Keeps the payload bits of the lead byte, and each following byte adds 6 more: c3 a9 gives 3
    // << 6 | 0x29 = 0xe9.
    uint32_t cp = b0 & (len == 2 ? 0x1f : len == 3 ? 0x0f : 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3f);
    }
    // A longer form than needed could disguise a character: e0 80 af decodes to 0x2f, a plain
    // slash, and is refused as it lies below 0x800.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    // These are control characters in two bytes, such as c2 9b, which some terminals obey like an
    // escape sequence.
    const bool c1Control = cp >= 0x80 && cp <= 0x9f;
    if (overlong || surrogate || c1Control || cp > 0x10ffff) return 0;
    return len;
}

// Every line goes out this way, whoever wrote it: bytes from outside (host method names, names inside
// damaged content files, replay lines) may hold escape sequences or be enormous. Control bytes and bytes
// that are not UTF-8 are written as \xNN, and a line is cut at kMaxLineBytes.
std::string sanitised(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxLineBytes) + 16);
    size_t i = 0;
    // The size is tested before a piece is added, so no escape or character is cut in half; the
    // kept text can therefore run up to 3 bytes past the limit.
    while (i < text.size() && out.size() < kMaxLineBytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t len = c >= 0x80 ? utf8SequenceAt(text, i) : 0) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
            ++i;
        }
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

void append(std::string raw) {
    auto& s = state();
    while (!raw.empty() && raw.back() == '\n') raw.pop_back();
    // Done before the lock is taken, so a long line does not hold up other threads.
    std::string text = sanitised(raw);
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
    // Drops the oldest 2000 lines at once, so the costly shift of the vector comes once in 2000
    // lines and not with each new one.
    if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 10);
    s.entries.push_back({s.clock, std::move(text)});
}

}  // namespace

void logLineV(const char* fmt, va_list args) {
    char buf[1024];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for a long line needs a copy taken
    // beforehand.
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n leaves out the closing zero: 1023 characters still fit the buffer, 1024 do not.
    if (static_cast<size_t>(n) < sizeof buf) {
        append(std::string(buf, static_cast<size_t>(n)));
    } else {
        // One byte more for the zero that vsnprintf writes; the resize below takes it off again.
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        big.resize(static_cast<size_t>(n));
        append(std::move(big));
    }
    va_end(copy);
}

void logLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logLineV(fmt, args);
    va_end(args);
}

void logMessage(std::string_view module, std::string_view text) {
    std::string line;
    line.reserve(module.size() + text.size() + 2);
    line.append(module).append(": ").append(text);
    append(std::move(line));
}

namespace logging {
const std::vector<LogEntry>& entries() { return state().entries; }
void clear() {
    std::lock_guard lock(state().mutex);
    state().entries.clear();
}
void setClock(double seconds) {
    std::lock_guard lock(state().mutex);
    state().clock = seconds;
}
void setEchoToStderr(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}
// maxBytes counts input bytes, and an escaped byte takes four characters, so the result can be
// longer than the limit. A line of "a", newline, "bc" with a limit of 2 gives a\x0a followed by
// the dots.
std::string printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    const std::size_t n = std::min(text.size(), maxBytes);
    out.reserve(n + 3);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (text.size() > n) out += "...";
    return out;
}
}  // namespace logging

}  // namespace lumi
