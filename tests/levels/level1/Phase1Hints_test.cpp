// Level 1 played by following the hints and nothing else: every step does exactly what its hint shows (a
// press where a hand blinks, a tool's tip onto a blinking hand or a round marker, a finger along a hand's
// slide, from the points the hint's own nodes stand at) and must succeed. A hint shown while its step is
// still locked (the filled needle rests two seconds, the injection spot one) is followed again the next
// time it shows, as a child would.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameGlobals.hpp"
#include "levels/level1/Phase1.hpp"
#include "support/HintedPlay.hpp"
#include "support/InProcessGame.hpp"

namespace level1test {
namespace {

using lumi::Vec2;
using lumi::test::HintedPlay;

class Phase1Hints : public lumi::test::LaunchedGame {
public:
    // Where the tool in hand works from, against the finger: its tip probe after one move on the spot.
    Vec2 tipOffset() {
        play.moveTo(play.finger());
        play.frames(1);
        auto probe = play.centreOf("Phase1/tipProbe");
        return probe ? *probe - play.finger() : Vec2{};
    }
    // The tool's tip slid onto `target` in half a second.
    void bringTipTo(Vec2 target) {
        const Vec2 offset = tipOffset();
        play.slideTo(target - offset, 30);
    }

    std::string texture(const std::string& path) { return play.node(path).value("texture", ""); }
    int opacity(const std::string& path) { return play.node(path).value("opacity", -1); }
    bool visible(const std::string& path) { return play.node(path).value("visible", false); }

    HintedPlay play;
};

TEST_F(Phase1Hints, EveryStepSucceedsByDoingExactlyWhatItsHintShows) {
    director()->replaceScene(Phase1::scene());
    frames(1);

    // The goggles, which the arrow points at, once the first instruction has been given.
    play.wait(2.0);
    auto goggles = play.centreOf("Phase1/patientLayer/goggles");
    ASSERT_TRUE(goggles);
    play.tap(*goggles);
    play.frames(1);
    ASSERT_FALSE(visible("Phase1/patientLayer/goggles")) << "the goggles come off";

    // The tongs: press where the hand blinks.
    auto tongs = play.waitForBlink("Phase1/hint/hand");
    ASSERT_TRUE(tongs) << "a hint on the tongs";
    play.press(*tongs);
    play.frames(1);
    ASSERT_TRUE(visible("Phase1/tongsBack")) << "the tongs are in hand";

    // The cotton, then the bowl: the tongs' tip onto the hint.
    auto cotton = play.waitForBlink("Phase1/hint/hand");
    ASSERT_TRUE(cotton) << "a hint on the cotton";
    bringTipTo(*cotton);
    ASSERT_TRUE(visible("Phase1/tongsBack/cotton")) << "the tongs hold the cotton";
    auto bowl = play.waitForRound("Phase1/hint/roundMarker");
    ASSERT_TRUE(bowl) << "a hint on the bowl";
    bringTipTo(*bowl);
    ASSERT_EQ(texture("Phase1/tongsBack/cotton"), "p1_cotton2.png") << "the cotton is wet";
    play.release(play.finger());
    play.frames(1);

    // The nose, which the arrow now points at: take the tongs again and rub it with the tip for 5 s.
    auto lyingTongs = play.centreOf("Phase1/tongsBack");
    auto nose = play.centreOf("Phase1/patientLayer/nose");
    ASSERT_TRUE(lyingTongs && nose);
    play.press(*lyingTongs);
    play.frames(1);
    bringTipTo(*nose);
    for (int i = 0; i < 10; ++i) play.slideTo(play.finger() + Vec2{i % 2 ? -8.0f : 8.0f, 0}, 33);
    play.release(play.finger());
    play.frames(1);
    ASSERT_EQ(opacity("Phase1/toolPanel/panelTools[4]"), 255) << "the nose is clean, the needle ready";

    // The needle, then the vial.
    auto needle = play.waitForBlink("Phase1/hint/hand");
    ASSERT_TRUE(needle) << "a hint on the needle";
    play.press(*needle);
    play.frames(1);
    ASSERT_TRUE(visible("Phase1/emptyNeedle")) << "the needle is in hand";
    auto vial = play.waitForBlink("Phase1/hint/hand");
    ASSERT_TRUE(vial) << "a hint on the vial";
    bringTipTo(*vial);
    ASSERT_TRUE(visible("Phase1/plunger")) << "the needle is in the vial";
    play.release(play.finger());
    play.frames(1);

    // Two pulls of the plunger, each along the hand's slide.
    for (double filled : {50.0, 100.0}) {
        SCOPED_TRACE(filled);
        auto pull = play.watchStroke("Phase1/pullHint/hand");
        ASSERT_TRUE(pull) << "a hint pulling the plunger";
        play.follow(*pull);
        play.wait(1.0);
        ASSERT_NEAR(play.node("Phase1/barrel/fillBar").value("percentage", 0.0), filled, 0.01);
    }

    // The filled needle along the way to the nose, where the round marker waits for its tip.
    bool taken = false;
    for (int attempt = 0; attempt < 3 && !taken; ++attempt) {
        auto carry = play.watchStroke("Phase1/carryHint/hand");
        ASSERT_TRUE(carry) << "a hint carrying the filled needle";
        play.press(carry->from);
        play.frames(1);
        taken = visible("Phase1/fullNeedle") && !visible("Phase1/barrel");
        if (!taken) play.release(carry->from);
    }
    ASSERT_TRUE(taken) << "the filled needle is in hand";
    auto onNose = play.waitForRound("Phase1/hint/roundMarker");
    ASSERT_TRUE(onNose) << "a hint on the nose";
    bringTipTo(*onNose);
    play.release(play.finger());
    play.frames(1);
    EXPECT_NEAR(play.node("Phase1/fullNeedle").value("x", 0.0), 688.719421, 0.01) << "the needle is placed";

    // The injection spot.
    bool injected = false;
    for (int attempt = 0; attempt < 3 && !injected; ++attempt) {
        auto spot = play.waitForBlink("Phase1/pullHint/hand");
        ASSERT_TRUE(spot) << "a hint on the injection spot";
        play.tap(*spot);
        play.frames(1);
        injected = play.node("Phase1/injectZone").value("x", 0.0) == 10000;
        if (!injected) play.wait(0.6);  // the next blink
    }
    EXPECT_TRUE(injected) << "the injection is given";
    play.wait(2.5);
    EXPECT_EQ(opacity("Phase1/toolPanel/panelTools[4]"), 150) << "the used needle is back";
}

}  // namespace
}  // namespace level1test
