// Wrong moves in each step of level 2 change nothing: a dimmed icon, a pull too short, too long or the
// wrong way, a tap before its tool is in place, a second pull while the last one still holds the lock.
//
// Next to the limits, a move just inside them must count.
//
// Each row runs the game twice from the same point of the played-through replay: once with the wrong move,
// once standing still for exactly as many frames. The two dumps (every node, every sound) must be equal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Phase2Run.hpp"

namespace {

using level2test::playthroughThroughStep;
using level2test::runPhase2;
using lumi::test::GameRun;

// Points in the played-through replay (screen units; the layer shows x at 102.4 + 0.8 x).
std::string atStart() { return playthroughThroughStep(0); }
std::string retractorsPlaced() { return atStart() + "dragnode panelIcons[2] 553.6 740 1.0\nwait 0.6\n"; }
std::string retractorsPulledOnce() { return retractorsPlaced() + "drag 549.6 640 549.6 720 0.3\n"; }
std::string scalpelActive() { return playthroughThroughStep(1); }
std::string scalpelPlaced() { return scalpelActive() + "dragnode panelIcons[5] 737.6 426 1.0\nwait 0.6\n"; }
std::string tongsActive() { return playthroughThroughStep(2); }
std::string tongsPlaced() { return tongsActive() + "dragnode panelIcons[3] 637.6 439 1.0\nwait 0.6\n"; }
std::string tongsPushedOnce() { return tongsPlaced() + "drag 590.4 430 590.4 510 0.3\n"; }
std::string needleActive() { return playthroughThroughStep(3); }
std::string needlePlaced() { return needleActive() + "dragnode panelIcons[4] 597.6 459 1.0\nwait 1.1\n"; }
std::string needleTapped() { return needlePlaced() + "tap 598.4 450\nwait 1.1\n"; }
std::string handActive() { return playthroughThroughStep(4); }
std::string handPlaced() { return handActive() + "dragnode panelIcons[1] 438.4 560 1.0\nwait 0.5\n"; }

struct WrongMove {
    const char* name;
    std::string (*from)();
    const char* move;
    bool counts = false;  // a move just inside the limits, next to a wrong one: it must change the game
};

void PrintTo(const WrongMove& m, std::ostream* os) { *os << m.name; }

const WrongMove kWrongMoves[] = {
    // step 1: retractors
    {"DimmedHandIconToTheNose", atStart, "dragnode panelIcons[1] 438.4 560 1.0"},
    {"DimmedScalpelIconToTheNostril", atStart, "dragnode panelIcons[5] 737.6 426 1.0"},
    {"PullWhereTheRetractorsGoBeforeTheyArePlaced", atStart, "drag 549.6 640 549.6 720 0.3"},
    {"RetractorsPulledUp50", retractorsPlaced, "drag 549.6 640 549.6 690 0.3"},
    {"RetractorsPulledUpExactly60", retractorsPlaced, "drag 549.6 640 549.6 700 0.3"},
    {"RetractorsJumpExactly100", retractorsPlaced,
     "down 549.6 640\nframes 1\nmove 549.6 740\nframes 1\nup 549.6 740"},
    {"RetractorsPulledUp65Counts", retractorsPlaced, "drag 549.6 640 549.6 705 0.3", true},
    {"RetractorsJump99Counts", retractorsPlaced,
     "down 549.6 640\nframes 1\nmove 549.6 739\nframes 1\nup 549.6 739", true},
    {"RetractorsPulledDown", retractorsPlaced, "drag 549.6 720 549.6 640 0.3"},
    {"PullBesideTheRetractors", retractorsPlaced, "drag 700 640 700 720 0.3"},
    {"SecondRetractorsPullInsideTheLock", retractorsPulledOnce, "wait 0.2\ndrag 526.4 640 526.4 720 0.3"},
    // step 2: scalpel
    {"DimmedTongsIconToTheIncision", scalpelActive, "dragnode panelIcons[3] 637.6 439 1.0"},
    {"ScalpelPulledUp30", scalpelPlaced, "drag 654.4 420 654.4 450 0.3"},
    {"ScalpelPulledUp37Counts", scalpelPlaced, "drag 654.4 420 654.4 457 0.3", true},
    {"ScalpelPulledDown", scalpelPlaced, "drag 654.4 480 654.4 420 0.3"},
    // step 3: tongs
    {"DimmedNeedleIconToTheIncision", tongsActive, "dragnode panelIcons[4] 597.6 459 1.0"},
    {"TongsPushedDown", tongsPlaced, "drag 590.4 510 590.4 430 0.3"},
    {"SecondTongsPushInsideTheLock", tongsPushedOnce, "wait 0.2\ndrag 554.4 450 554.4 530 0.3"},
    // step 4: suture needle
    {"TapWhereTheNeedleGoesBeforeItIsPlaced", needleActive, "tap 598.4 450"},
    {"RetractorsTappedBeforeTheNeedleIsPlaced", needleActive, "tap 502.4 680"},
    {"RetractorsTappedBeforeTheNeedlesTap", needlePlaced, "tap 502.4 680"},
    {"NeedleTappedOnceCounts", needlePlaced, "tap 598.4 450", true},
    {"SecondTapOnTheNeedle", needleTapped, "tap 598.4 450"},
    // step 5: hand
    {"DimmedNeedleIconInTheLastStep", handActive, "dragnode panelIcons[4] 597.6 459 1.0"},
    {"HandPushedUp", handPlaced, "drag 518.4 650 518.4 740 0.3"},
    {"HandPulledDown50", handPlaced, "drag 518.4 740 518.4 690 0.3"},
    {"HandPulledDown70Counts", handPlaced, "drag 518.4 740 518.4 670 0.3", true},
    {"HandPulledDownOutsideTheNose", handPlaced, "drag 300 740 300 650 0.3"},
};

class Phase2WrongMove : public ::testing::TestWithParam<WrongMove> {};

TEST_P(Phase2WrongMove, ChangesNothingUnlessInsideTheLimits) {
    const WrongMove& row = GetParam();
    const std::string work = lumi::test::makeTempDirectory("lumi_level2_wrong");
    const std::string before = work + "/before.json", after = work + "/after.json";
    const std::string settle = "wait 1.5\n";

    GameRun wrong = runPhase2(row.from() + "dump " + before + "\n" + row.move + "\ndump " + after + "\n" + settle);
    ASSERT_EQ(wrong.exitCode, 0) << wrong.stderrText;
    nlohmann::json b0 = nlohmann::json::parse(std::ifstream(before), nullptr, false);
    nlohmann::json b1 = nlohmann::json::parse(std::ifstream(after), nullptr, false);
    std::filesystem::remove_all(work);
    ASSERT_TRUE(b0.is_object() && b1.is_object());
    const int frames = b1["frame"].get<int>() - b0["frame"].get<int>();
    ASSERT_GT(frames, 0);

    GameRun still = runPhase2(row.from() + "frames " + std::to_string(frames) + "\n" + settle);
    ASSERT_EQ(still.exitCode, 0) << still.stderrText;
    ASSERT_EQ(still.dump["frame"], wrong.dump["frame"]);
    if (row.counts) {
        EXPECT_NE(still.soundFiles(), wrong.soundFiles()) << "the move inside the limits did nothing";
        return;
    }
    EXPECT_EQ(still.soundFiles(), wrong.soundFiles());
    EXPECT_EQ(still.dump["sounds"], wrong.dump["sounds"]);
    const auto& expected = still.dump["nodes"];
    const auto& actual = wrong.dump["nodes"];
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], actual[i]) << expected[i]["path"];
}

INSTANTIATE_TEST_SUITE_P(EachStep, Phase2WrongMove, ::testing::ValuesIn(kWrongMoves),
                         [](const ::testing::TestParamInfo<WrongMove>& info) { return info.param.name; });

}  // namespace
