/*
 * Plays short scripts through ReplayPlayer into a fake target and compares what arrives, and
 * before which frame. play() parses the script and calls playUntilNextFrame again and again; while
 * the answer is FrameDue it advances the recorder's frame count, and any other status ends the
 * run. The Recorder stamps each event with that count, so one list of strings checks both order
 * and timing. Times in seconds become frames at 60 a second.
 */
#include "engine/runtime/ReplayPlayer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace lumi {
namespace {

// Records what the player delivers, stamped with the frame it happened before.
struct Recorder : ReplayTarget {
    // Advanced by play() and not by the player, so it must go up once for each FrameDue or the
    // stamps below are wrong.
    int frame = 0;
    std::vector<std::string> events;
    std::map<std::string, Vec2> nodes{{"tongs", {100, 200}}, {"cotton", {300, 400}}};

    void log(const std::string& s) { events.push_back(std::to_string(frame) + " " + s); }
    void replayTouches(ReplayTouchPhase phase, const std::vector<ReplayTouchPoint>& t) override {
        // Indexed by the phase's numeric value, so the order must match ReplayTouchPhase.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        std::ostringstream o;
        o << names[static_cast<int>(phase)];
        for (auto& p : t) o << " " << p.id << ":" << p.x << "," << p.y;
        log(o.str());
    }
    void replayBackKey() override { log("back"); }
    void replayBackground() override { log("background"); }
    void replayForeground() override { log("foreground"); }
    void replayContextLost() override { log("contextlost"); }
    void replayHost(const std::string& m, const std::string& a, bool has) override {
        // The brackets appear only when an argument was given, which keeps a missing argument
        // apart from an empty one.
        log("host " + m + (has ? " [" + a + "]" : ""));
    }
    bool replayScreenshot(const std::string& f) override {
        log("screenshot " + f);
        return true;
    }
    bool replayDump(const std::string& f) override {
        log("dump " + f);
        // One chosen file name fails, so a script can reach the error path without touching the
        // disk.
        return f != "fail.json";
    }
    std::optional<Vec2> replayNodeCentre(const std::string& n) override {
        auto it = nodes.find(n);
        if (it == nodes.end()) return std::nullopt;
        return it->second;
    }
};

// Runs a script to its end; returns the number of frames it asked for.
int play(const char* script, Recorder& rec, ReplayPlayer::Status* last = nullptr, std::string* error = nullptr) {
    auto parsed = parseReplayScript(script);
    EXPECT_FALSE(parsed.error);
    ReplayPlayer player(parsed.commands);
    for (;;) {
        auto s = player.playUntilNextFrame(rec);
        if (s != ReplayPlayer::Status::FrameDue) {
            if (last) *last = s;
            // Copied out now because the player is local to this function.
            if (error) *error = player.error();
            return rec.frame;
        }
        ++rec.frame;
    }
}

TEST(ReplayPlayer, TimingOfInputCommandsInFrames) {
    // A tap lifts one frame after it lands. A drag of 0.05 s moves on 3 frames, a third of the way
    // each time (10,20 then 20,40 then 30,60), and lifts on a fourth. A drag of 0 s still makes
    // one move, so it takes 2 frames. In the last row "quit" ends the run, so the "back" after it
    // is not delivered.
    struct Case {
        const char* script;
        int frames;
        std::vector<std::string> events;
    } cases[] = {
        {"wait 1\n", 60, {}},
        {"wait 0\nback\n", 0, {"0 back"}},
        {"frames 3\nback\n", 3, {"3 back"}},
        {"tap 5 6\nback\n", 1, {"0 began 0:5,6", "1 ended 0:5,6", "1 back"}},
        {"down 1 2\nmove 3 4\nwait 0.05\nup 3 4\n", 3, {"0 began 0:1,2", "0 moved 0:3,4", "3 ended 0:3,4"}},
        {"drag 0 0 30 60 0.05\n",
         4,
         {"0 began 0:0,0", "1 moved 0:10,20", "2 moved 0:20,40", "3 moved 0:30,60", "4 ended 0:30,60"}},
        {"tapnode tongs\n", 1, {"0 began 0:100,200", "1 ended 0:100,200"}},
        {"dragnodeto tongs cotton 0\n", 2, {"0 began 0:100,200", "1 moved 0:300,400", "2 ended 0:300,400"}},
        {"touch began 0 1 1 1 2 2\n", 0, {"0 began 0:1,1 1:2,2"}},
        {"host ScaleMyView 40\nhost saveShareCallback\n",
         0,
         {"0 host ScaleMyView [40]", "0 host saveShareCallback"}},
        {"background\nwait 0.5\nforeground\ncontextlost\nquit\nback\n",
         30,
         {"0 background", "30 foreground", "30 contextlost"}},
    };
    for (const auto& c : cases) {
        Recorder rec;
        EXPECT_EQ(play(c.script, rec), c.frames) << c.script;
        EXPECT_EQ(rec.events, c.events) << c.script;
    }
}

TEST(ReplayPlayer, UnknownNodeOrFailedDumpStopsWithTheLine) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 0.1\ntapnode nobody\n", "line 2: no node named 'nobody'"},
        {"dragnodeto tongs ghost 1\n", "line 1: no node named 'ghost'"},
        {"dump ok.json\n\ndump fail.json\n", "line 3: could not write dump fail.json"},
    };
    for (const auto& c : cases) {
        Recorder rec;
        ReplayPlayer::Status status{};
        std::string error;
        play(c.script, rec, &status, &error);
        EXPECT_EQ(status, ReplayPlayer::Status::Failed) << c.script;
        // rfind from position 0 is a test for a prefix, so the message may go on after the
        // expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace lumi
