/*
 * Checks parseReplayScript, which turns text into a list of commands or an error that names the
 * line. One long script covers the commands and which field holds each part: numbers, name, other
 * or touches. Tables then cover refused lines, upper limits and the rule that tells a comment from
 * a '#' inside a name. A last test covers scripts that hold no commands.
 */
#include "engine/runtime/ReplayScript.hpp"

#include <gtest/gtest.h>

namespace lumi {
namespace {

TEST(ReplayScript, ParsesEveryCommand) {
    const char* script =
        "# a comment line\n"
        "wait 1.5\n"
        "frames 3\n"
        "down 10 20   # trailing comment\n"
        "move 11 21\n"
        "up 12 22\n"
        "tap 512 384\n"
        "drag 0 0 100 50 0.5\n"
        "tapnode Phase1/toolPanel/panelTools[1]\n"
        "dragnode goggles 900 100 0.4\n"
        "dragnodeto tongs cotton 1\n"
        "touch began 0 10 10 1 20 20\n"
        "back\nbackground\nforeground\n"
        "host ScaleMyView 40\n"
        "host saveShareCallback\n"
        "host ScaleMyView 12 x\n"
        "screenshot out dir/shot 1.png\n"
        "dump d.json\n"
        "\n"
        "contextlost\n"
        "quit\n";
    auto r = parseReplayScript(script);
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_EQ(r.commands.size(), 21u);
    EXPECT_EQ(r.commands[0].op, ReplayOp::Wait);
    EXPECT_EQ(r.commands[0].line, 2);
    EXPECT_FLOAT_EQ(r.commands[0].numbers[0], 1.5f);
    // Comparing the whole vector also proves that the trailing comment added nothing.
    EXPECT_EQ(r.commands[2].numbers, (std::vector<float>{10, 20}));
    EXPECT_EQ(r.commands[6].op, ReplayOp::Drag);
    EXPECT_EQ(r.commands[6].numbers.size(), 5u);
    EXPECT_EQ(r.commands[7].name, "Phase1/toolPanel/panelTools[1]");
    EXPECT_EQ(r.commands[9].name, "tongs");
    EXPECT_EQ(r.commands[9].other, "cotton");
    ASSERT_EQ(r.commands[10].touches.size(), 2u);
    EXPECT_EQ(r.commands[10].touches[1].id, 1);
    EXPECT_EQ(r.commands[14].name, "ScaleMyView");
    // The argument stays text even when it looks like a number. It runs to the end of the line, so
    // "12 x" below is one argument.
    EXPECT_EQ(r.commands[14].other, "40");
    EXPECT_FALSE(r.commands[15].hasArgument);
    EXPECT_EQ(r.commands[16].other, "12 x");
    // A file name is the rest of the line, so it may contain spaces.
    EXPECT_EQ(r.commands[17].name, "out dir/shot 1.png");
    EXPECT_EQ(r.commands[19].op, ReplayOp::ContextLost);
    EXPECT_EQ(r.commands.back().op, ReplayOp::Quit);
}

TEST(ReplayScript, BadLineReportsItsNumber) {
    // The error column is only the start of the message. Beside unknown words the rows cover too
    // few and too many values, values that are not finite or too large (nan, 1e9), and a count
    // just past the limit: 216001 is refused where 216000 is accepted.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 1\njump 3\n", "line 2:"},
        {"wait\n", "line 1:"},
        {"wait -1\n", "line 1:"},
        {"wait abc\n", "line 1:"},
        {"wait nan\n", "line 1:"},
        {"wait 1e9\n", "line 1:"},
        {"tap 1\n", "line 1:"},
        {"tap 1 2 3\n", "line 1:"},
        {"\n\ndrag 0 0 1 1\n", "line 3:"},
        {"tapnode\n", "line 1:"},
        {"dragnodeto a b\n", "line 1:"},
        {"touch began 0 1\n", "line 1:"},
        {"touch sideways 0 1 1\n", "line 1:"},
        {"back now\n", "line 1:"},
        {"host\n", "line 1:"},
        {"screenshot\n", "line 1:"},
        {"frames 1.5\n", "line 1:"},
        {"frames 216001\n", "line 1: usage: frames COUNT (a whole number from 0 to 216000)"},
        {"frames -1\n", "line 1: usage: frames COUNT"},
        {"frames 10 20\n", "line 1: usage: frames COUNT"},
        // The echo of a bad line is printable and short, whatever the line held.
        {"\x1b[2Jjump\n", "line 1: unknown command '\\x1b[2Jjump'"},
    };
    for (const auto& c : cases) {
        auto r = parseReplayScript(c.script);
        // Must stop here when there is no error, since the next line dereferences it.
        ASSERT_TRUE(r.error) << c.script;
        EXPECT_EQ(r.error->rfind(c.error, 0), 0u) << c.script << " -> " << *r.error;
    }
}

TEST(ReplayScript, LongRunsAndPathsOfUnnamedNodes) {
    // These lines must all parse, each to exactly one command. They sit at the upper limit of
    // "frames" or carry a '#' that could be mistaken for a comment.
    struct Case {
        const char* line;
        ReplayOp op;
        const char* name;  // expected name ("" for none)
        float number;      // expected first number (-1 for none)
    } cases[] = {
        // `wait 3600` is 216000 frames: `frames` may ask for as many.
        {"frames 216000", ReplayOp::Frames, "", 216000},
        {"frames 100001", ReplayOp::Frames, "", 100001},
        // "#i" names an unnamed node in a path; a comment needs white space before its '#'.
        {"tapnode MainScreen/#3/playButton", ReplayOp::TapNode, "MainScreen/#3/playButton", -1},
        {"tapnode Phase1/#2/#0", ReplayOp::TapNode, "Phase1/#2/#0", -1},
        {"tapnode Phase1/#0 # the first child", ReplayOp::TapNode, "Phase1/#0", -1},
        {"tapnode a#b\t#comment", ReplayOp::TapNode, "a#b", -1},
        {"host ScaleMyView 40# not a comment", ReplayOp::Host, "ScaleMyView", -1},
    };
    for (const auto& c : cases) {
        auto r = parseReplayScript(c.line);
        ASSERT_FALSE(r.error) << c.line << " -> " << *r.error;
        ASSERT_EQ(r.commands.size(), 1u) << c.line;
        EXPECT_EQ(r.commands[0].op, c.op) << c.line;
        EXPECT_EQ(r.commands[0].name, c.name) << c.line;
        // Rows with -1 expect no number, so nothing is compared for them.
        if (c.number >= 0) {
            EXPECT_FLOAT_EQ(r.commands[0].numbers.at(0), c.number) << c.line;
        }
    }
    // The table compares only the name of a host command, so its argument is checked here: the '#'
    // directly after 40 belongs to it.
    EXPECT_EQ(parseReplayScript("host ScaleMyView 40# not a comment").commands.at(0).other, "40# not a comment");
}

TEST(ReplayScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // Covers no text at all, bare line ends, an indented comment, and a carriage return, which
    // must count as blank and not as an unknown command.
    for (const char* s : {"", "\n\n", "# only\n   # comments\n", "\r\n"}) {
        auto r = parseReplayScript(s);
        EXPECT_FALSE(r.error);
        EXPECT_TRUE(r.commands.empty());
    }
}

}  // namespace
}  // namespace lumi
