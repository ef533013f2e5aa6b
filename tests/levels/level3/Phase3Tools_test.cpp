// Level 3's touches in this process: the eyes and head following the finger, picking up and taking back
// the needles, landing on a spot, the injection tap, and the moves that must do nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Phase3Fixture.hpp"
#include "levels/level3/Phase3Layout.hpp"
#include "scenes/SettingPanel.hpp"

namespace level3test {
namespace {

using lumi::Vec2;

// Touches are fed to a level running in this process, and its nodes, tags and sound calls are read
// back between waits. A needle goes through a cycle: pressing its icon sets needleMode and shows
// the round's spots, bringing the tip to a spot loads the needle there, and a tap on the loaded
// needle injects and sends it home. Lifting or cancelling early cuts the cycle short. The waits
// are part of the checks, since some changes happen at once and others only when a movement has
// ended. expectAt compares positions with a tolerance, while parked asks for the exact place where
// an idle needle and probe dot are put.
void expectAt(const lumi::Node* node, Vec2 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(node->getPositionX(), expected.x, tolerance) << what;
    EXPECT_NEAR(node->getPositionY(), expected.y, tolerance) << what;
}

bool parked(const lumi::Node* node) { return node->getPosition() == Vec2(10000, 10000); }

class Phase3Tools : public Phase3InProcess {};

TEST_F(Phase3Tools, EyesAndHeadFollowTheFingerAndComeBack) {
    // k is the share of the finger's offset that the eyeballs follow on a move; it differs between
    // the two layouts.
    struct Case {
        const char* name;
        bool wide;
        Vec2 begin, moved;
        float k;
    };
    const Case cases[] = {
        {"wide", true, {300, 600}, {820, 200}, 0.019f},
        {"narrow", false, {700, 150}, {250, 650}, 0.0195f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before open(), so that the level is built in this case's layout.
        isIphone5 = c.wide;
        open();
        const Vec2 homeL = level->eyeballLHome, homeR = level->eyeballRHome;
        down(c.begin);
        // At touch begin each eye measures from its own home and moves 1.5 % of the way to the
        // finger; on a move both share the fixed centre (512, 484).
        expectAt(level->eyeballL, homeL + (c.begin - homeL) * 0.015f, "eyeballL at touch begin");
        expectAt(level->eyeballR, homeR + (c.begin - homeR) * 0.015f, "eyeballR at touch begin");
        move(c.moved);
        // Wide case: (820 - 512, 200 - 484) * 0.019 = (5.852, -5.396) from home, the same shift
        // for both eyes.
        expectAt(level->eyeballL, homeL + (c.moved - Vec2(512, 484)) * c.k, "eyeballL on a move");
        expectAt(level->eyeballR, homeR + (c.moved - Vec2(512, 484)) * c.k, "eyeballR on a move");
        expectAt(level->headLayer, c.moved * 0.008f, "the head leans towards the finger");
        expectAt(level->faceSprite, level->faceSpriteHome - c.moved * 0.001f, "the face shifts the other way");
        expectAt(level->earL, level->earLHome - (c.moved - level->earLHome) * 0.003f, "earL");
        expectAt(level->earR, level->earRHome - (c.moved - level->earRHome) * 0.003f, "earR");
        // The idle expressions and the breathing are unscheduled while the finger leads the face,
        // and scheduled again once the head is back.
        EXPECT_FALSE(level->isScheduled(&Phase3::RandomExpression));
        EXPECT_FALSE(level->isScheduled(&Phase3::Character_Breathing));

        up(c.moved);
        // Past the eyes' 0.2 s but well inside the head's 1 s, so the two return times are told
        // apart.
        wait(0.25);
        expectAt(level->eyeballL, homeL, "eyeballL back in 0.2 s");
        expectAt(level->eyeballR, homeR, "eyeballR back in 0.2 s");
        EXPECT_GT(std::fabs(level->headLayer->getPositionX()), 0.1f) << "the head still on its way";
        wait(0.8);
        expectAt(level->headLayer, {0, 0}, "the head back in 1 s");
        expectAt(level->faceSprite, level->faceSpriteHome, "the face back in 1 s");
        expectAt(level->earL, level->earLHome, "earL back in 1 s");
        EXPECT_TRUE(level->isScheduled(&Phase3::RandomExpression));
        EXPECT_TRUE(level->isScheduled(&Phase3::Character_Breathing));
        // Called by hand to give the next case a fresh level. This order leaves the fixture set
        // up, as the framework's own final TearDown expects.
        TearDown();
        SetUp();
    }
}

TEST_F(Phase3Tools, PickingUpShowsTheRoundsSpotsAndLiftingEarlyTakesTheNeedleBack) {
    open();
    wait(1.5);
    const Vec2 icon = level->blueNeedleIcon->getPosition();
    down(icon);
    EXPECT_EQ(level->needleMode, 1);
    // The icon is hidden by scaling it to 0, not through its visibility.
    EXPECT_EQ(level->blueNeedleIcon->getScaleX(), 0);
    EXPECT_FALSE(level->settingPanel->buttonBar->isVisible());
    EXPECT_EQ(plays("tap button.mp3"), 1);
    wait(0.2);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(level->blueTargets[i]->getOpacity(), 255) << i;
        expectAt(level->blueTargets[i], phase3::kBlueSpots[i], "blue spot shown");
        EXPECT_EQ(level->redTargets[i]->getOpacity(), 0) << "red " << i;
    }
    // Away from every spot, then lifted.
    move({300, 650});
    up({300, 650});
    EXPECT_EQ(level->needleMode, 0);
    EXPECT_TRUE(level->settingPanel->buttonBar->isVisible());
    // Checked with no frame in between: the spots, the button bar and the probe dot react at once,
    // whereas the needle and its icon need the wait below.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(level->blueTargets[i]->getOpacity(), 0) << i;
    EXPECT_TRUE(parked(level->probeDot));
    wait(0.55);
    EXPECT_TRUE(parked(level->needle));
    EXPECT_EQ(level->blueNeedleIcon->getScaleX(), 1);
    // The slide hint has set off again from the blue needle (a few frames into its stroke).
    const Vec2 hand = level->hint->hand->getPosition();
    EXPECT_GE(hand.x, 96);
    EXPECT_LT(hand.x, 130);
    // The stroke is a straight line from (96, 454) to (560, 380). At x = 119, for example, y = 454
    // - 23 * 74 / 464, about 450.3.
    EXPECT_NEAR(hand.y, 454 - (hand.x - 96) * (454 - 380) / (560 - 96), 0.5);
    EXPECT_EQ(level->hint->hand->getOpacity(), 255);
}

TEST_F(Phase3Tools, AOneFrameTapOnTheIconLeavesNoSpotShowing) {
    open();
    wait(1.5);
    const Vec2 icon = level->blueNeedleIcon->getPosition();
    down(icon);
    // With a single frame between press and lift, the spots are hidden while they may still be
    // appearing; the wait after the lift would let a leftover fade bring them back into view.
    frames(1);
    up(icon);
    wait(0.5);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(level->blueTargets[i]->getOpacity(), 0) << i;
        // Hiding a spot must not stop its pulse along with its fade.
        EXPECT_GE(level->blueTargets[i]->getNumberOfRunningActions(), 1u) << "still pulsing " << i;
    }
}

TEST_F(Phase3Tools, CancelledTouchTakesTheNeedleBackLikeALiftedFinger) {
    open();
    wait(1.5);
    down(level->blueNeedleIcon->getPosition());
    move({300, 650});
    touch(lumi::TouchPhase::Cancelled, {300, 650});
    EXPECT_EQ(level->needleMode, 0);
    EXPECT_TRUE(level->settingPanel->buttonBar->isVisible());
    wait(0.55);
    EXPECT_TRUE(parked(level->needle));
    EXPECT_EQ(level->blueNeedleIcon->getScaleX(), 1);
}

TEST_F(Phase3Tools, LandingLoadsTheNeedleOnTheSpotAndTheTapInjects) {
    open();
    wait(1.5);
    loadOn(level->blueNeedleIcon, phase3::kBlueSpots[3]);
    EXPECT_EQ(plays("injection suck.mp3"), 1);
    // The landing alone marks the spot as done and moves it away, before the injecting tap. On a
    // spot tag 10 means done; on the needle it means loaded, and the tap resets it to 0.
    EXPECT_EQ(level->blueTargets[3]->getTag(), 10);
    expectAt(level->blueTargets[3], {-10000000, 4544}, "done spot");
    expectAt(level->needle, phase3::kBlueNeedleRests[3], "needle on its resting point");
    EXPECT_EQ(level->needle->getTag(), 10);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(level->blueTargets[i]->getOpacity(), 0) << i;
    wait(1.1);
    expectAt(level->hint->hand, level->needle->getPosition() + Vec2(95, 28), "blink hint on the needle");

    down(tapPoint());
    up(tapPoint());
    EXPECT_EQ(plays("injection give.mp3"), 1);
    EXPECT_EQ(level->needle->getTag(), 0);
    wait(0.5);
    EXPECT_NEAR(level->plunger->getPositionY(), phase3::kPlungerHome.y + 60, 1e-3);
    // The liquid is anchored at its top edge, so it shrinks towards the top as the plunger rises
    // by 60.
    EXPECT_NEAR(level->liquid->getScaleY(), 0.2f, 1e-3);
    // The grimace, then the needle flies home after 0.6 s and the icon is back after 1.1 s.
    EXPECT_EQ(level->lips->getTextureFileName(), "char1_lips_13.png");
    // 1.2 s after the tap, just past the icon's return at 1.1 s.
    wait(0.7);
    EXPECT_TRUE(parked(level->needle));
    EXPECT_EQ(level->blueNeedleIcon->getScaleX(), 1);
}

TEST_F(Phase3Tools, MovesThatMustDoNothing) {
    open();
    wait(1.5);
    // The dimmed red needle in the blue round.
    down(level->redNeedleIcon->getPosition());
    EXPECT_EQ(level->needleMode, 0);
    EXPECT_EQ(level->redNeedleIcon->getScaleX(), 1);
    up(level->redNeedleIcon->getPosition());
    EXPECT_EQ(plays("tap button.mp3"), 0);

    // The blue icon while it is hidden (the needle on its way back).
    down(level->blueNeedleIcon->getPosition());
    up(level->blueNeedleIcon->getPosition());
    // Six frames are 0.1 s, too short for the needle to be home, so the icon is still hidden and
    // the second press is ignored. The single tap sound below belongs to the first press.
    frames(6);
    down(level->blueNeedleIcon->getPosition());
    EXPECT_EQ(level->needleMode, 0);
    up(level->blueNeedleIcon->getPosition());
    EXPECT_EQ(plays("tap button.mp3"), 1);
    wait(0.6);

    // Taps beside the loaded needle's square, then a second tap once it is no longer loaded.
    loadOn(level->blueNeedleIcon, phase3::kBlueSpots[1]);
    const Vec2 needle = level->needle->getPosition();
    // Each offset leaves the square on one side, in turn left, above, below and right; (55, 75),
    // used further down, lies between them.
    for (Vec2 beside : {Vec2(20, 75), Vec2(55, 110), Vec2(55, 40), Vec2(140, 75)}) {
        down(needle + beside);
        up(needle + beside);
        frames(1);
    }
    EXPECT_EQ(plays("injection give.mp3"), 0);
    EXPECT_EQ(level->needle->getTag(), 10);
    down(tapPoint());
    up(tapPoint());
    // After 0.1 s the needle has not set off home yet, which takes 0.6 s, so the second tap is
    // refused because the needle is no longer loaded and not because it has gone.
    frames(6);
    down(needle + Vec2(55, 75));
    up(needle + Vec2(55, 75));
    EXPECT_EQ(plays("injection give.mp3"), 1);

    // An injected spot never shows again.
    wait(1.3);
    down(level->blueNeedleIcon->getPosition());
    wait(0.2);
    EXPECT_EQ(level->blueTargets[1]->getOpacity(), 0);
    expectAt(level->blueTargets[1], {-10000000, 4544}, "done spot stays parked");
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(level->blueTargets[i]->getOpacity(), 255) << i;
    // Even with the needle's tip dragged over its old place.
    move(fingerForTip(phase3::kBlueSpots[1]));
    // The one suck sound is from the first landing, and needleMode 1 shows that the needle is
    // still held.
    EXPECT_EQ(plays("injection suck.mp3"), 1);
    EXPECT_EQ(level->needleMode, 1);
}

}  // namespace
}  // namespace level3test
