/*
 * Sends touches and commands with absolute frame numbers through InputRecorder into a temporary
 * file, then reads that file with parseReplayScript and compares the commands. The recorder turns
 * absolute frames into gaps, written as "frames N" before the input they lead up to. Input that
 * shares a frame gets no gap between its lines.
 */
#include "engine/runtime/InputRecorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/runtime/ReplayScript.hpp"

namespace lumi {
namespace {

// What the recorder writes must play back as the same input at the same frames.
TEST(InputRecorder, WritesAScriptThatParsesBackFrameExact) {
    auto path = (std::filesystem::temp_directory_path() / "lumi_record_test.txt").string();
    {
        // rec lives only in this block, so its destructor has run before the file is opened for
        // reading.
        auto rec = InputRecorder::open(path);
        ASSERT_TRUE(rec);
        Touch t;
        t.location = {100.5f, 200.25f};
        rec->touches(TouchPhase::Began, {t}, 10);
        t.location = {110, 210};
        rec->touches(TouchPhase::Moved, {t}, 11);
        rec->touches(TouchPhase::Ended, {t}, 11);
        Touch a, b;
        a.id = 1;
        b.id = 2;
        b.location = {5, 6};
        // Two points in one call cannot be written as "down", so this becomes a "touch" command.
        // The last input was at frame 11, so the gap before it is 20 - 11 = 9.
        rec->touches(TouchPhase::Began, {a, b}, 20);
        rec->command("back", 30);
        rec->command("background", 30);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = parseReplayScript(text.str());
    ASSERT_FALSE(parsed.error) << *parsed.error << "\n" << text.str();
    std::vector<std::string> ops;
    for (const auto& c : parsed.commands) {
        std::string op = replayOpName(c.op);
        // Cuts each number to two decimals and the text to six characters: 100.5 gives "100.50"
        // and 1 gives "1.0000".
        for (float n : c.numbers) op += " " + std::to_string(static_cast<int>(n * 100) / 100.0).substr(0, 6);
        ops.push_back(op);
    }
    std::vector<std::string> expected = {"frames 10.000",
                                         "down 100.50 200.25",
                                         "frames 1.0000",
                                         "move 110.00 210.00",
                                         "up 110.00 210.00",
                                         "frames 9.0000",
                                         "touch",
                                         "frames 10.000",
                                         "back",
                                         "background"};
    EXPECT_EQ(ops, expected);
    // The points of a "touch" are kept in touches and not in numbers, so the text above shows the
    // bare word and they are checked here.
    ASSERT_EQ(parsed.commands[6].touches.size(), 2u);
    EXPECT_EQ(parsed.commands[6].touches[1].id, 2);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace lumi
