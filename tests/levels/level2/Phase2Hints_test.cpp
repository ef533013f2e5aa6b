// Level 2 played by following the hints and nothing else: every tool is pressed where the hand blinks on
// its icon, its working tip brought onto the round marker, every pull made along the hand's slide (from
// the points the hint's own nodes stand at, on the screen, where the scene is narrowed) and every tap
// made on the marker; each step must succeed.

#include <gtest/gtest.h>

#include <string>

#include "app/GameGlobals.hpp"
#include "levels/level2/Phase2.hpp"
#include "support/HintedPlay.hpp"
#include "support/InProcessGame.hpp"

namespace level2test {
namespace {

using lumi::Vec2;
using lumi::test::HintedPlay;

constexpr int kHand = 1, kRetractors = 2, kTongs = 3, kNeedle = 4, kScalpel = 5;

class Phase2Hints : public lumi::test::LaunchedGame {
public:
    static std::string icon(int tool) { return "Phase2/panelIcons[" + std::to_string(tool) + "]"; }
    static std::string useTool(int tool) { return "Phase2/useTools[" + std::to_string(tool) + "]"; }

    // Where the tool in hand works from, against the finger: the probe dot, or the hand's own middle.
    Vec2 tipOffset(int tool) {
        play.moveTo(play.finger());
        play.frames(1);
        auto tip = play.centreOf(tool == kHand ? useTool(kHand) : "Phase2/probeDot");
        return tip ? *tip - play.finger() : Vec2{};
    }

    // The blinking icon pressed and the tool's tip slid onto the round marker; true once it is put down.
    void takeToMarker(int tool) {
        SCOPED_TRACE("tool " + std::to_string(tool));
        auto blink = play.waitForBlink("Phase2/hint/hand");
        ASSERT_TRUE(blink) << "a hint on the icon";
        play.press(*blink);
        play.frames(1);
        ASSERT_NE(play.node(useTool(tool)).value("x", 10000.0), 10000.0) << "the tool is in hand";
        auto marker = play.waitForRound("Phase2/roundHint/roundMarker");
        ASSERT_TRUE(marker) << "a hint on the target";
        const Vec2 offset = tipOffset(tool);
        play.slideTo(*marker - offset, 30);
        play.release(play.finger());
        play.frames(1);
        EXPECT_EQ(play.node("Phase2/roundHint/roundMarker").value("opacity", -1), 0) << "the tool is put down";
    }

    // One pull along the hand's next slide.
    void pullAsShown() {
        auto stroke = play.watchStroke("Phase2/hint/hand");
        ASSERT_TRUE(stroke) << "a hint showing the pull";
        play.follow(*stroke);
        play.frames(1);
    }

    // A tap on the round marker.
    void tapMarker() {
        auto marker = play.waitForRound("Phase2/roundHint/roundMarker");
        ASSERT_TRUE(marker) << "a hint on what to tap";
        play.tap(*marker);
        play.frames(1);
    }

    std::string texture(const std::string& path) { return play.node(path).value("texture", ""); }
    bool visible(const std::string& path) { return play.node(path).value("visible", false); }

    HintedPlay play;
};

TEST_F(Phase2Hints, EveryStepSucceedsByDoingExactlyWhatItsHintShows) {
    director()->replaceScene(Phase2::scene());
    frames(1);
    play.wait(3.0);  // touches come on

    // 1. The retractors, pulled up twice.
    ASSERT_NO_FATAL_FAILURE(takeToMarker(kRetractors));
    ASSERT_NO_FATAL_FAILURE(pullAsShown());
    ASSERT_TRUE(visible("Phase2/openNostril")) << "the first pull opens the nostril";
    ASSERT_NO_FATAL_FAILURE(pullAsShown());
    ASSERT_EQ(texture("Phase2/openNostril"), "ph3_character_nose_open2.png") << "the second holds it open";

    // 2. The scalpel, pulled up twice.
    ASSERT_NO_FATAL_FAILURE(takeToMarker(kScalpel));
    ASSERT_NO_FATAL_FAILURE(pullAsShown());
    ASSERT_TRUE(visible("Phase2/incision")) << "the first cut";
    ASSERT_NO_FATAL_FAILURE(pullAsShown());
    ASSERT_EQ(texture("Phase2/incision"), "ph3_character_cut_2.png") << "the incision is made";

    // 3. The tongs, four pushes; the last one as the third push's slide showed it.
    ASSERT_NO_FATAL_FAILURE(takeToMarker(kTongs));
    for (int shape : {50, 100, 150}) {
        SCOPED_TRACE(shape);
        auto stroke = play.watchStroke("Phase2/hint/hand");
        ASSERT_TRUE(stroke) << "a hint showing the push";
        play.follow(*stroke);
        play.wait(0.3);
        ASSERT_EQ(play.node("Phase2/noseShape").value("opacity", -1), shape);
        if (shape == 150) {
            play.wait(0.4);  // touches come back on
            play.follow(*stroke);
            play.wait(0.3);
            ASSERT_EQ(play.node("Phase2/noseShape").value("opacity", -1), 255) << "the prosthesis is in";
        }
    }

    // 4. The suture needle: put down, then tapped on the marker, then the retractors tapped out.
    ASSERT_NO_FATAL_FAILURE(takeToMarker(kNeedle));
    play.wait(1.0);
    ASSERT_TRUE(visible("Phase2/stitches[3]")) << "three stitches";
    ASSERT_NO_FATAL_FAILURE(tapMarker());
    play.wait(0.5);
    ASSERT_TRUE(visible("Phase2/stitches[7]")) << "seven stitches";
    play.wait(0.6);  // touches come back on
    ASSERT_NO_FATAL_FAILURE(tapMarker());
    ASSERT_EQ(play.node(useTool(kRetractors)).value("x", 0.0), 10000.0) << "the retractors are out";

    // 5. The hand, pulled down twice.
    ASSERT_NO_FATAL_FAILURE(takeToMarker(kHand));
    ASSERT_NO_FATAL_FAILURE(pullAsShown());
    ASSERT_NO_FATAL_FAILURE(pullAsShown());
    play.wait(0.5);
    EXPECT_EQ(texture("Phase2/nose"), "ph3_character_nose2.png") << "the new nose";
}

}  // namespace
}  // namespace level2test
