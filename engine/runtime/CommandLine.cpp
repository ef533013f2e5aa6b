/*
 * Turns the program's arguments into a CommandLine, or into a one-line error at the first option
 * that fails. parseCommandLine walks the list once from left to right; options with a value pull
 * in the next argument through a shared helper, and numbers and language codes go through their
 * own checks first. The result holds either options or an error text, never both. A repeated
 * option overwrites its earlier value. The usage text is built separately, so a new option needs a
 * branch in the parser and a line in the help.
 */
#include "engine/runtime/CommandLine.hpp"

#include <charconv>
#include <limits>

#include "engine/core/AppConfig.hpp"

namespace lumi {
namespace {

// Accepts the text only if the whole of it is a decimal number that fits T. For uint32_t, "42"
// gives 42, while "", "+5", "-1", "12x" and 4294967296 give nothing.
template <class T>
std::optional<T> parseUnsigned(const std::string& text) {
    T value{};
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" reads as 12 without an
    // error; comparing end with the end of the text is what refuses it.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Checks the form only, not whether the language exists: "fr", "pt-BR" and "zh_Hans" pass, "f" is
// too short and "es-419" fails on its digits.
bool isLanguageCode(const std::string& s) {
    if (s.size() < 2 || s.size() > 8) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it as an option next. The reference a
        // was bound before that and still names the option in error messages.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto missing = [&] { return CommandLineResult{std::nullopt, "option " + a + " needs a value"}; };
        auto bad = [&](const std::string& v) {
            return CommandLineResult{std::nullopt, "bad value for " + a + ": '" + v + "'"};
        };
        std::string v;
        if (a == "--headless")
            cl.headless = true;
        else if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--version")
            cl.version = true;
        else if (a == "--no-analytics")
            cl.noAnalytics = true;
        else if (a == "--replay") {
            if (!value(cl.replayFile)) return missing();
            if (cl.replayFile.empty()) return bad(v);
        } else if (a == "--record") {
            if (!value(cl.recordFile)) return missing();
            if (cl.recordFile.empty()) return bad(v);
        } else if (a == "--dump") {
            if (!value(cl.dumpFile)) return missing();
            if (cl.dumpFile.empty()) return bad(v);
        } else if (a == "--assets") {
            if (!value(cl.assetsDir)) return missing();
            if (cl.assetsDir.empty()) return bad(v);
        } else if (a == "--frame-times") {
            if (!value(cl.frameTimesFile)) return missing();
            if (cl.frameTimesFile.empty()) return bad(v);
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return missing();
            if (cl.dataDir.empty()) return bad(v);
        } else if (a == "--analytics-endpoint") {
            if (!value(cl.analyticsEndpoint)) return missing();
            // rfind with position 0 can match only at the start, which makes it a prefix test; it
            // is case-sensitive.
            if (cl.analyticsEndpoint.rfind("http://", 0) != 0 && cl.analyticsEndpoint.rfind("https://", 0) != 0)
                return bad(cl.analyticsEndpoint);
        } else if (a == "--lang") {
            if (!value(cl.lang)) return missing();
            if (!isLanguageCode(cl.lang)) return bad(cl.lang);
        } else if (a == "--seed") {
            if (!value(v)) return missing();
            cl.seed = parseUnsigned<uint32_t>(v);
            // Tests whether a number was parsed, not its value, so a seed of 0 is accepted.
            if (!cl.seed) return bad(v);
        } else if (a == "--frames") {
            if (!value(v)) return missing();
            cl.frames = parseUnsigned<uint64_t>(v);
            if (!cl.frames) return bad(v);
        } else {
            return {std::nullopt, "unknown option: " + a};
        }
    }
    // Reached only when every argument was understood: --help and --version just set flags, and a
    // bad option after them still gives an error.
    return {cl, {}};
}

std::string commandLineUsage() {
    return "usage: " + appConfig().productName +
           " [options]\n"
           "  --headless                no window or audio device; simulated clock at 1/60 s per frame\n"
           "  --replay FILE             play a replay script (headless runs end after its last line)\n"
           "  --record FILE             record the player's touches and keys as a replay script\n"
           "  --dump FILE               write the state dump (JSON) at exit\n"
           "  --assets DIR              content directory (default: the built content pack)\n"
           "  --data-dir DIR            writable directory for settings and saved pictures\n"
           "  --seed N                  random seed\n"
           "  --lang CODE               device language code, e.g. fr\n"
           "  --frames N                stop after N frames\n"
           "  --analytics-endpoint URL  collection endpoint for screen-view hits\n"
           "  --no-analytics            send no analytics hits\n"
           "  --frame-times FILE        write the timings of every frame (scene, update, draw, fill)\n"
           "  --help                    show this help\n"
           "  --version                 show the version\n";
}

}  // namespace lumi
