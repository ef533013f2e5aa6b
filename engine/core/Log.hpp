#pragma once
// The engine's debug log: printf-style lines to stderr, kept in memory for the state dump.
//
//   logLine("fmt", ...)            one line (a trailing newline is added, not required)
//   logMessage(module, text)       "module: text"
//   LUMI_CHECK(cond, module, ret)  if cond fails: log "module: check failed: cond (file:line)" and return ret
//
// Never pass outside text as the format: use logLine("%s", text).

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace lumi {

struct LogEntry {
    double time = 0;  // simulated seconds when it was written
    std::string text;
};

#if defined(__GNUC__)
#define LUMI_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define LUMI_PRINTF(fmt_index, first_arg)
#endif

void logLine(const char* fmt, ...) LUMI_PRINTF(1, 2);
void logLineV(const char* fmt, va_list args);
void logMessage(std::string_view module, std::string_view text);

namespace logging {
// Lines written so far in this run (oldest first; the oldest are dropped beyond a large cap).
const std::vector<LogEntry>& entries();
void clear();
// Stamp for new lines; the director sets it each frame.
void setClock(double seconds);
// Tests and headless runs may silence stderr; lines are still kept.
void setEchoToStderr(bool echo);
// Outside text made safe for a log line: its first maxBytes bytes, control and non-ASCII bytes written as
// \xNN, and "..." when the text was longer.
std::string printable(std::string_view text, std::size_t maxBytes);
}  // namespace logging

}  // namespace lumi

#define LUMI_CHECK(cond, module, ret)                                                           \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            ::lumi::logLine("%s: check failed: %s (%s:%d)", module, #cond, __FILE__, __LINE__); \
            return ret;                                                                         \
        }                                                                                       \
    } while (0)
