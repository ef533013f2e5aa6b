#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>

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
    static LogState s;
    return s;
}

void append(std::string text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
    if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 10);
    s.entries.push_back({s.clock, std::move(text)});
}

}  // namespace

void logLineV(const char* fmt, va_list args) {
    char buf[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<size_t>(n) < sizeof buf) {
        append(std::string(buf, static_cast<size_t>(n)));
    } else {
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
