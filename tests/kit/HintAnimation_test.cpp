// The hint indicator's blink, slide and round hints on the simulated clock.

#include <gtest/gtest.h>

#include <functional>

#include "kit/HintAnimation.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::test::InProcessGame;

// Steps a simulated clock at 60 frames to the second and reads the hint's two sprites at chosen
// frames, so each timing in seconds becomes an exact frame number. SetUp puts one hint in the
// scene and keeps bare pointers to it and its hand and marker, which stay usable while the scene
// holds the hint. Tests start a hint, advance with toFrame (an absolute frame) or frames (a
// relative count), then check position, opacity, scale and running actions. Several tests start a
// second hint over a first, since both then act on the same hand.
class HintAnimationTest : public InProcessGame {
public:
    void SetUp() override {
        InProcessGame::SetUp();
        auto h = HintAnimation::create();
        hint = h.get();
        scene->addChild(h, 400);
        hand = hint->hand;
        marker = hint->roundMarker;
    }

    HintAnimation* hint = nullptr;
    lumi::Sprite* hand = nullptr;
    lumi::Sprite* marker = nullptr;
};

TEST_F(HintAnimationTest, StartsParkedAndInvisible) {
    EXPECT_EQ(hint->getChildByName("hand"), hand);
    EXPECT_EQ(hint->getChildByName("roundMarker"), marker);
    EXPECT_EQ(hand->getTextureFileName(), "Indication_Hand.png");
    EXPECT_EQ(marker->getTextureFileName(), "round-indication.png");
    EXPECT_EQ(hint->getChildren().front().get(), hand);
    for (auto* s : {hand, marker}) {
        EXPECT_EQ(s->getPosition(), lumi::Vec2(1000000, 1000000));
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_FLOAT_EQ(s->getScaleX(), 1);
        EXPECT_FLOAT_EQ(s->getScaleY(), 1);
    }
    EXPECT_EQ(marker->getColor(), (lumi::Color3B{255, 0, 0}));
    EXPECT_EQ(hint->getPosition(), lumi::Vec2(0, 0));
    EXPECT_TRUE(hint->isTouchEnabled());
    EXPECT_EQ(hint->handAngle, 0);
}

TEST_F(HintAnimationTest, BlinkCycleFadesInHoldsFadesOutAndRestsEveryOneAndAHalfSeconds) {
    hint->BlinkHint({200, 300});
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(200, 300));
    EXPECT_TRUE(hand->isVisible());
    // One cycle is 90 frames: fade in to 30, hold to 60, fade out to 78, rest to 90. The last two
    // rows repeat the lit and dark points one cycle later, 120 = 90 + 30 and 168 = 90 + 78. Frame
    // 15 is halfway up the first fade, hence 127 of 255.
    struct {
        uint64_t frame;
        int opacity;
    } expect[] = {{15, 127}, {30, 255}, {60, 255}, {78, 0}, {90, 0}, {120, 255}, {168, 0}};
    for (const auto& e : expect) {
        toFrame(e.frame);
        EXPECT_NEAR(hand->getOpacity(), e.opacity, 1) << "frame " << e.frame;
    }
}

TEST_F(HintAnimationTest, BlinkWithDelayKeepsTheHandOfSizeZeroUntilTheDelayAndARepeatRestartsTheWait) {
    hint->BlinkHint({100, 100}, 0.5f);
    toFrame(15);
    EXPECT_FLOAT_EQ(hand->getScaleX(), 0);
    EXPECT_GT(hand->getOpacity(), 0) << "already blinking, unseen";
    // The first call would show the hand at frame 30. Repeating it at frame 15 moves that to 15 +
    // 30 = 45, so the size must still be zero at frames 30 and 44.
    hint->BlinkHint({120, 100}, 0.5f);
    toFrame(30);
    EXPECT_FLOAT_EQ(hand->getScaleX(), 0);
    toFrame(44);
    EXPECT_FLOAT_EQ(hand->getScaleX(), 0);
    toFrame(45);
    EXPECT_FLOAT_EQ(hand->getScaleX(), 1);
    EXPECT_FLOAT_EQ(hand->getScaleY(), 1);
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(120, 100));
}

TEST_F(HintAnimationTest, OneWaySlidesFiftyUnitsRightOfItsPointsAndRestsBetweenStrokes) {
    // The delay ends at frame 30 and a stroke lasts 60 frames. With 50 added to each x the hand
    // runs from (150, 200) to (350, 400), so frame 60 finds it midway at (250, 300). A 12-frame
    // rest follows each stroke, which puts the second start at 102 and the end of everything at 30
    // + 2 * 72 = 174.
    hint->OneWayHintAnimation(0.5f, 100, 200, 300, 400, 2, 1);
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(150, 200));
    toFrame(29);
    EXPECT_EQ(hand->getOpacity(), 0);
    toFrame(30);
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_TRUE(hand->isVisible());
    toFrame(60);
    EXPECT_NEAR(hand->getPositionX(), 250, 0.01);
    EXPECT_NEAR(hand->getPositionY(), 300, 0.01);
    toFrame(90);  // end of the first stroke: hidden and back at the start
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(150, 200));
    toFrame(101);
    EXPECT_FALSE(hand->isVisible());
    toFrame(102);  // 0.2 s rest over
    EXPECT_TRUE(hand->isVisible());
    toFrame(174);  // two strokes of 1.2 s after the delay
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(150, 200));
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
}

TEST_F(HintAnimationTest, OneWayAfterAPendingDelayedBlinkStaysOfSizeZero) {
    hint->BlinkHint({100, 100}, 0.5f);
    frames(10);
    // The slide begins at frame 10, before the blink's size would return at frame 30. By frame 130
    // the size is still zero, so a slide neither restores it nor lets the earlier wait finish.
    hint->OneWayHintAnimation(0.1f, 100, 200, 300, 400, -1, 1);
    frames(120);
    EXPECT_FLOAT_EQ(hand->getScaleX(), 0);
    EXPECT_GT(hand->getNumberOfRunningActions(), 0u) << "a count of -1 slides on";
}

TEST_F(HintAnimationTest, HideHintStopsASlideAtOnceAndALaterBlinkFadesBackIn) {
    // The marker is started only so that there is something running for HideHint to leave
    // untouched.
    hint->RoundHint({500, 500}, 0);
    hint->OneWayHintAnimation(0, 100, 200, 300, 400, 2147483647, 1);
    frames(30);
    hint->HideHint();
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(10000, 100000));
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_GT(marker->getNumberOfRunningActions(), 0u) << "the marker is left alone";
    // More frames after the hide show that no leftover step of the slide moves the hand back.
    frames(30);
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(10000, 100000));
    hint->BlinkHint({400, 400});
    // The blink starts at frame 60, so its 30-frame fade in is complete at frame 90.
    toFrame(90);
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_EQ(hand->getPosition(), lumi::Vec2(400, 400));
}

TEST_F(HintAnimationTest, RoundHintBreathesFromTheStartAndShowsAfterItsDelay) {
    hint->RoundHint({529, 400}, 1.0f);
    EXPECT_EQ(marker->getLocalZOrder(), 100000);
    EXPECT_EQ(marker->getPosition(), lumi::Vec2(529, 400));
    // The delay holds back only the opacity: the scale already changes while the marker is unseen,
    // and is at its low point here.
    toFrame(30);
    EXPECT_FLOAT_EQ(marker->getScaleX(), 0.3f);
    EXPECT_EQ(marker->getOpacity(), 0);
    toFrame(60);
    EXPECT_EQ(marker->getOpacity(), 0);
    toFrame(61);  // the 0.01 s fade is over
    EXPECT_EQ(marker->getOpacity(), 255);
    EXPECT_NEAR(marker->getScaleX(), 0.8f, 1e-4);
    // Both start beyond the range the scale takes, 0.3 to 0.8, so the first sample replaces them.
    float low = 1, high = 0;
    while (frame() < 61 + 204) {  // two cycles of 1.02 s
        frames(1);
        low = std::min(low, marker->getScaleX());
        high = std::max(high, marker->getScaleX());
    }
    EXPECT_NEAR(low, 0.3f, 0.01f);
    EXPECT_NEAR(high, 0.8f, 1e-4);
    hint->HideRoundHint();
    EXPECT_EQ(marker->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(marker->getPosition(), lumi::Vec2(10000, 100000));
    EXPECT_EQ(marker->getOpacity(), 0);
}

// Where the glove's fingertip is drawn: the picture has it 31 px from its left and 30 px from its top.
lumi::Vec2 fingertipOnScreen(const lumi::Sprite* hand) {
    lumi::Rect box = hand->getBoundingBox();
    // The box's origin is its lower left corner with y upwards, so a distance from the top has to
    // be turned over: 30 of 140 down is 110 of 140 up. Using fractions of the box keeps the point
    // right when the hand is scaled.
    return {box.origin.x + box.size.width * 31.0f / 132.0f, box.origin.y + box.size.height * (1 - 30.0f / 140.0f)};
}

// A child follows the fingertip, not the middle of the glove: every hint puts it on the hand's own point
// (for a slide, wherever the hand is on its way).
TEST_F(HintAnimationTest, TheFingertipIsOnThePointOfEveryHint) {
    // The frame counts choose moments when the hand has its size, because at size zero the box
    // shrinks to one point and the check would prove nothing. The delayed blink is read 10 frames
    // after its 30-frame wait. The slides wait 18 frames, so 20 and 72 fall 2 and 54 frames into a
    // 60-frame stroke.
    struct Case {
        const char* name;
        std::function<void(HintAnimation*)> start;
        uint64_t afterFrames;
    } cases[] = {
        {"blink",
         [](HintAnimation* h) {
             h->BlinkHint({854.4f, 514.7f});
         },
         30},
        {"blink after a delay",
         [](HintAnimation* h) {
             h->BlinkHint({76.7f, 532.7f}, 0.5f);
         },
         40},
        {"slide, near its start",
         [](HintAnimation* h) { h->OneWayHintAnimation(0.3f, 520, 587, 520, 387, -2, 1); }, 20},
        {"slide, near its end", [](HintAnimation* h) { h->OneWayHintAnimation(0.3f, 520, 587, 520, 387, -2, 1); },
         72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(hint);
        // The cases share one hint and one clock, so each count is added to the present frame.
        toFrame(frame() + c.afterFrames);
        lumi::Vec2 tip = fingertipOnScreen(hand);
        EXPECT_NEAR(tip.x, hand->getPositionX(), 1.0f);
        EXPECT_NEAR(tip.y, hand->getPositionY(), 1.0f);
        hint->HideHint();
    }
}

// A finger copying the last slide (hand from (290, 272) to (290, 242), as level 1's first plunger pull).
TEST_F(HintAnimationTest, AFingerCopyingTheLastSlideIsRecognised) {
    // The slide is 30 units long. A finger covering 23 of them (265 to 242) follows it, one
    // covering 15 does not. A start about 12 units off still counts as near, while 34 or 40 does
    // not; 20 units aside is still on the slide, 40 is not.
    struct Case {
        const char* name;
        lumi::Vec2 start, now;
        bool onSlide, nearStart, follows;
    } cases[] = {
        {"the whole slide", {290, 272}, {290, 242}, true, true, true},
        {"three quarters of it, a little aside", {300, 265}, {310, 242}, true, true, true},
        {"half of it", {290, 272}, {290, 257}, true, true, false},
        {"the wrong way", {290, 238}, {290, 272}, true, false, false},
        {"begun beside the start", {330, 272}, {330, 242}, false, false, false},
        {"past the end", {290, 272}, {290, 200}, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(hint->followsSlide(c.start, c.now)) << "no slide started yet";
        // The hand is drawn 50 units right of the x passed in, so 240 gives the slide at x 290
        // that the table uses.
        hint->OneWayHintAnimation(0.5f, 240, 272, 240, 242, -1, 1);
        EXPECT_EQ(hint->onSlide(c.now), c.onSlide);
        EXPECT_EQ(hint->nearSlideStart(c.start), c.nearStart);
        EXPECT_EQ(hint->followsSlide(c.start, c.now), c.follows);
        // Clearing both end points makes the hint forget the slide, which the first check of the
        // next case relies on.
        hint->slideFrom = hint->slideTo = {};
    }
}

}  // namespace
