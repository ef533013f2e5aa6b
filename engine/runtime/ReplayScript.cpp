/*
 * Parses replay script text into a list of commands, one per line, and stops at the first line
 * that is wrong. Each line loses its comment and outer blanks, is split into words, and has its
 * first word looked up in kOps; a switch then checks the arguments and fills the command. The
 * checks here matter to the player, which indexes the numbers without testing them again. Words
 * are views into the caller's text, so that text must outlive the call, but names are copied into
 * the commands.
 */
#include "engine/runtime/ReplayScript.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.hpp"

namespace lumi {
namespace {

struct OpSpec {
    const char* word;
    ReplayOp op;
};

// The one link between script words and operations, read forwards by the parser and backwards by
// replayOpName. An operation without an entry cannot be written in a script.
constexpr OpSpec kOps[] = {
    {"wait", ReplayOp::Wait},
    {"frames", ReplayOp::Frames},
    {"down", ReplayOp::Down},
    {"move", ReplayOp::Move},
    {"up", ReplayOp::Up},
    {"tap", ReplayOp::Tap},
    {"drag", ReplayOp::Drag},
    {"tapnode", ReplayOp::TapNode},
    {"dragnode", ReplayOp::DragNode},
    {"dragnodeto", ReplayOp::DragNodeTo},
    {"touch", ReplayOp::Touch},
    {"back", ReplayOp::Back},
    {"background", ReplayOp::Background},
    {"foreground", ReplayOp::Foreground},
    {"host", ReplayOp::Host},
    {"screenshot", ReplayOp::Screenshot},
    {"dump", ReplayOp::Dump},
    {"quit", ReplayOp::Quit},
    {"contextlost", ReplayOp::ContextLost},
};

// Longest waits and frame counts a script may ask for: an hour of simulated time.
constexpr float kMaxSeconds = 3600.0f;
// 216000, which a float holds exactly, as it does every whole number up to 2^24.
constexpr float kMaxFrames = 3600.0f * 60.0f;
constexpr float kMaxCoordinate = 100000.0f;

// Runs of blanks count as one separator. The words point into s itself, which the parser uses to
// work out where the rest of a line begins.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Takes the word only if all of it is a finite number: "1.5x" leaves characters over, and "nan",
// "inf" or an overflowing "1e999" fail the finite test.
std::optional<float> parseNumber(std::string_view w) {
    if (w.empty() || w.size() > 32) return std::nullopt;
    // strtof needs a terminated string, which a view into the middle of a line is not.
    std::string copy(w);
    char* end = nullptr;
    float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A carriage return is dropped at the end only, so scripts with Windows line ends parse too.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

const char* replayOpName(ReplayOp op) {
    for (const auto& entry : kOps)
        if (entry.op == op) return entry.word;
    return "?";
}

ReplayParseResult parseReplayScript(std::string_view text) {
    ReplayParseResult result;
    int lineNo = 0;
    size_t pos = 0;
    // Uses <= so that the piece after the last newline is read as well; a last line without a
    // newline sets pos to size + 1, which ends the loop. Empty text gives one blank line and no
    // commands.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank and comment lines are skipped, so the numbers in errors match the
        // file.
        ++lineNo;

        // A comment starts at the start of a line or after white space: "#3" inside a node path is a name.
        std::string_view line = raw;
        // Goes on past a '#' inside a word: in "tapnode a/#3 # note" the first one follows a slash
        // and stays, the second follows a space and cuts the line.
        for (size_t hash = line.find('#'); hash != std::string_view::npos; hash = line.find('#', hash + 1)) {
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                line = line.substr(0, hash);
                break;
            }
        }
        line = trim(line);
        if (line.empty()) continue;

        // The commands of earlier lines stay in the returned result, so a caller has to look at
        // error before using them.
        auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why;
            return result;
        };
        std::vector<std::string_view> words = splitWords(line);
        std::string_view word = words[0];
        const OpSpec* entry = nullptr;
        for (const auto& s : kOps)
            if (word == s.word) entry = &s;
        if (!entry) return fail("unknown command '" + logging::printable(word, 64) + "'");

        ReplayCommand cmd;
        cmd.op = entry->op;
        cmd.line = lineNo;
        // The command word is not counted, so the arguments are words[1] to words[argc].
        const size_t argc = words.size() - 1;

        // Reads words[first..first+count) as numbers.
        auto numbers = [&](size_t first, size_t count) -> bool {
            // Does not check that the words exist; each caller tests the argument count first in
            // the same condition, and || stops before this runs.
            for (size_t k = first; k < first + count; ++k) {
                auto v = parseNumber(words[k]);
                if (!v || std::fabs(*v) > kMaxCoordinate) return false;
                cmd.numbers.push_back(*v);
            }
            return true;
        };
        auto expect = [&](size_t n) { return argc == n; };
        const std::string usage = std::string("usage: ") + entry->word;

        switch (entry->op) {
            case ReplayOp::Wait:
                if (!expect(1) || !numbers(1, 1) || cmd.numbers[0] < 0 || cmd.numbers[0] > kMaxSeconds)
                    return fail(usage + " SECONDS (0 to 3600)");
                break;
            case ReplayOp::Frames: {
                // Its own limit: a frame count is no coordinate (an hour of frames is 216000).
                std::optional<float> count = expect(1) ? parseNumber(words[1]) : std::nullopt;
                // The floor comparison refuses fractions such as 2.5, so the player's cast to a
                // whole count loses nothing.
                if (!count || *count < 0 || *count > kMaxFrames || *count != std::floor(*count))
                    return fail(usage + " COUNT (a whole number from 0 to 216000)");
                cmd.numbers.push_back(*count);
                break;
            }
            case ReplayOp::Down:
            case ReplayOp::Move:
            case ReplayOp::Up:
            case ReplayOp::Tap:
                if (!expect(2) || !numbers(1, 2)) return fail(usage + " X Y");
                break;
            case ReplayOp::Drag:
                if (!expect(5) || !numbers(1, 5) || cmd.numbers[4] < 0 || cmd.numbers[4] > kMaxSeconds)
                    return fail(usage + " X1 Y1 X2 Y2 SECONDS");
                break;
            case ReplayOp::TapNode:
                if (!expect(1)) return fail(usage + " NAME");
                cmd.name = words[1];
                break;
            case ReplayOp::DragNode:
                // The name is words[1], so reading starts at 2 and X, Y and SECONDS become numbers
                // 0, 1 and 2, the places where the player looks for them.
                if (!expect(4) || !numbers(2, 3) || cmd.numbers[2] < 0 || cmd.numbers[2] > kMaxSeconds)
                    return fail(usage + " NAME X Y SECONDS");
                cmd.name = words[1];
                break;
            case ReplayOp::DragNodeTo:
                if (!expect(3) || !numbers(3, 1) || cmd.numbers[0] < 0 || cmd.numbers[0] > kMaxSeconds)
                    return fail(usage + " NAME OTHER SECONDS");
                cmd.name = words[1];
                cmd.other = words[2];
                break;
            case ReplayOp::Touch: {
                // One phase plus three words per finger, with at least one finger: "touch began 0
                // 10 20 1 30 40" has 7 arguments, and 7 - 1 divides by 3.
                if (argc < 4 || (argc - 1) % 3 != 0) return fail(usage + " PHASE ID X Y [ID X Y ...]");
                cmd.name = words[1];
                // A misspelt phase has to stop here, because the player takes any word it does not
                // know as cancelled.
                if (cmd.name != "began" && cmd.name != "moved" && cmd.name != "ended" && cmd.name != "cancelled")
                    return fail("touch phase must be began, moved, ended or cancelled");
                for (size_t k = 2; k + 2 < words.size(); k += 3) {
                    auto id = parseNumber(words[k]);
                    auto x = parseNumber(words[k + 1]);
                    auto y = parseNumber(words[k + 2]);
                    // Ids must be whole numbers from 0 to 1000, which makes the cast to int below
                    // exact.
                    if (!id || !x || !y || *id < 0 || *id > 1000 || *id != std::floor(*id) ||
                        std::fabs(*x) > kMaxCoordinate || std::fabs(*y) > kMaxCoordinate)
                        return fail(usage + " PHASE ID X Y [ID X Y ...]");
                    cmd.touches.push_back({static_cast<int>(*id), *x, *y});
                }
                break;
            }
            case ReplayOp::Back:
            case ReplayOp::Background:
            case ReplayOp::Foreground:
            case ReplayOp::ContextLost:
            case ReplayOp::Quit:
                if (!expect(0)) return fail(std::string(entry->word) + " takes no arguments");
                break;
            case ReplayOp::Host: {
                if (argc < 1) return fail(usage + " METHOD [ARG]");
                cmd.name = words[1];
                // The argument is everything after the method, verbatim (it may be any text).
                std::string_view rest =
                    line.substr(static_cast<size_t>(words[1].data() - line.data()) + words[1].size());
                rest = trim(rest);
                cmd.hasArgument = !rest.empty();
                // Cut from the line rather than joined from words, so blanks inside the argument
                // survive: "host show a  b" keeps both spaces between a and b.
                cmd.other = rest;
                break;
            }
            case ReplayOp::Screenshot:
            case ReplayOp::Dump: {
                if (argc < 1) return fail(usage + " FILE");
                // File names may hold spaces: take the rest of the line.
                std::string_view rest = trim(line.substr(static_cast<size_t>(words[1].data() - line.data())));
                cmd.name = rest;
                break;
            }
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace lumi
