// Level 3's expressions and idle life in this process: each expression's channels a little after it
// starts, the random expression's pause of the touches, the face's kept scale, the blinks and the breaths.

#include <gtest/gtest.h>

#include <string>

#include "Phase3Fixture.hpp"

namespace level3test {
namespace {

using lumi::Vec2;

// Adds nothing to the fixture; it gives these tests their own suite name. Time moves only when a
// test runs frames, 60 to the second, so wait(0.7) is exactly 42 frames and a check right after a
// call sees the state before any action has advanced.
class Phase3Expressions : public Phase3InProcess {};

// Compares a node with its rest position plus an offset, so a table row holds only how far an
// expression moves a part. `what` names the part in a failure, since many calls share these two
// lines.
void expectOffset(const lumi::Node* node, Vec2 home, Vec2 offset, const std::string& what) {
    EXPECT_NEAR(node->getPositionX() - home.x, offset.x, 1e-3) << what;
    EXPECT_NEAR(node->getPositionY() - home.y, offset.y, 1e-3) << what;
}

// Builds the left lid's name only; the right lid's is spelled out where it is checked. browFile
// below is the other way round and builds the right brow's.
std::string lidFile(int frame) { return "char1_eye_ani_L_" + std::to_string(frame) + ".png"; }
std::string lipsFile(int frame) { return "char1_lips_" + std::to_string(frame) + ".png"; }
std::string browFile(int variant) { return "char1_eyebrow_R_" + std::to_string(variant) + ".png"; }

TEST_F(Phase3Expressions, EachExpressionSetsItsChannels) {
    // One row per expression. Vec2 members are offsets from the part's home, not positions, and a
    // zero offset is checked too: it says the expression leaves that part at rest.
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas that fill it must not capture anything; the
        // level is passed in because each row opens a new one.
        void (*expression)(Phase3&);
        float faceScaleY;
        Vec2 hair, ears, nose, eyeWhites;
        int lidFrame;
        Vec2 lids;
        int lipsFrame;
        float lipsScale;
        Vec2 lips;
        float eyeballScale;
        // The eyes need an offset each: RightEyeExpression moves the left eyeball by (5, 4) and
        // the right one by (5, 3). The ears and the eye whites share one offset per pair.
        Vec2 eyeballL, eyeballR;
        int browVariant;
        Vec2 browL, browR;
        Vec2 head;  // headLayer and faceLayer, from (0, 0)
    };
    // 0.7 s after the start: every channel has arrived but the hops and the sway of the head.
    void (*left)(Phase3&) = [](Phase3& p) { p.LeftEyeExpression(); };
    void (*right)(Phase3&) = [](Phase3& p) { p.RightEyeExpression(); };
    void (*blinking)(Phase3&) = [](Phase3& p) { p.BlinkingEyeExpression(); };
    void (*happy)(Phase3&) = [](Phase3& p) { p.HappyExpression(); };
    void (*weired)(Phase3&) = [](Phase3& p) { p.WeiredExpression(); };
    // clang-format off
    const Case cases[] = {
        // name, expression, face scale y, hair, ears, nose, eye whites, lid frame, lids,
        // lips frame, lips scale, lips, eyeball scale, eyeballL, eyeballR, brows, browL, browR, head
        {"LeftEyeExpression", left, 1.05f, {0, 0}, {0, 2}, {0, 0}, {0, 0}, 1, {0, 0},
         5, 1, {0, -2}, 1, {-5, 3}, {-5, 3}, 6, {0, 0}, {0, 0}, {0, -5}},
        {"RightEyeExpression", right, 1.05f, {0, 2}, {0, 2}, {0, 0}, {0, 0}, 1, {0, 0},
         5, 1, {0, -2}, 0.9f, {5, 4}, {5, 3}, 6, {0, -5}, {0, -5}, {0, 5}},
        {"BlinkingEyeExpression", blinking, 0.995f, {0, -5}, {0, 0}, {0, 0}, {0, 0}, 5, {0, 0},
         14, 1, {0, 0}, 1, {0, 0}, {0, 0}, 5, {0, 0}, {0, 0}, {0, 0}},
        {"HappyExpression", happy, 1.05f, {0, 5}, {0, 5}, {0, 3}, {0, 5}, 1, {0, 5},
         17, 0.9f, {0, 0}, 1, {0, 5}, {0, 5}, 5, {0, 5}, {0, 15}, {0, 0}},
        {"WeiredExpression", weired, 0.995f, {0, -10}, {0, -7}, {0, -4}, {0, 0}, 15, {0, 0},
         13, 1, {0, 0}, 1, {0, -10}, {0, -10}, 3, {5, -10}, {-5, -10}, {0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a newly opened level, so no scale, texture or running action of the
        // previous expression reaches it.
        open();
        c.expression(*level);
        wait(0.7);
        EXPECT_NEAR(level->faceSprite->getScaleY(), c.faceScaleY, 1e-4);
        // The face stretches in height only.
        EXPECT_NEAR(level->faceSprite->getScaleX(), 1, 1e-4);
        expectOffset(level->hair, level->hairHome, c.hair, "hair");
        expectOffset(level->earL, level->earLHome, c.ears, "earL");
        expectOffset(level->earR, level->earRHome, c.ears, "earR");
        expectOffset(level->noseSprite, level->noseSpriteHome, c.nose, "nose");
        expectOffset(level->eyeWhiteL, level->eyeWhiteLHome, c.eyeWhites, "eyeWhiteL");
        expectOffset(level->eyeWhiteR, level->eyeWhiteRHome, c.eyeWhites, "eyeWhiteR");
        EXPECT_EQ(level->eyeLidL->getTextureFileName(), lidFile(c.lidFrame));
        EXPECT_EQ(level->eyeLidR->getTextureFileName(), "char1_eye_ani_R_" + std::to_string(c.lidFrame) + ".png");
        expectOffset(level->eyeLidL, level->eyeLidLHome, c.lids, "eyeLidL");
        EXPECT_EQ(level->lips->getTextureFileName(), lipsFile(c.lipsFrame));
        EXPECT_NEAR(level->lips->getScaleX(), c.lipsScale, 1e-4);
        expectOffset(level->lips, level->lipsHome, c.lips, "lips");
        EXPECT_NEAR(level->eyeballL->getScaleX(), c.eyeballScale, 1e-4);
        expectOffset(level->eyeballL, level->eyeballLHome, c.eyeballL, "eyeballL");
        expectOffset(level->eyeballR, level->eyeballRHome, c.eyeballR, "eyeballR");
        EXPECT_EQ(level->browR->getTextureFileName(), browFile(c.browVariant));
        EXPECT_EQ(level->browL->getTextureFileName(), "char1_eyebrow_L_" + std::to_string(c.browVariant) + ".png");
        expectOffset(level->browL, level->browLHome, c.browL, "browL");
        expectOffset(level->browR, level->browRHome, c.browR, "browR");
        // The containers rest at (0, 0) and move together, so one expected offset serves both. For
        // the left eye's expression it is (0, -5), caught in mid-sway.
        expectOffset(level->headLayer, {0, 0}, c.head, "headLayer");
        expectOffset(level->faceLayer, {0, 0}, c.head, "faceLayer");
        // Rebuilds the game by hand between rows. TearDown comes first to end the current game,
        // and the closing SetUp leaves a live one for the TearDown that gtest runs after the test
        // body.
        TearDown();
        SetUp();
    }
}

TEST_F(Phase3Expressions, IdleExpressionsSwayTheHeadAndHopTheBody) {
    open();
    // As the random expression does it: no breath moves the containers meanwhile.
    level->unschedule(&Phase3::Character_Breathing);
    level->LeftEyeExpression();
    // The three waits add up to 30, 45 and 60 frames: the head leans to 3 degrees at 0.5 s and to
    // -3 at 1 s, when the body has also landed.
    wait(0.5);
    EXPECT_NEAR(level->headLayer->getRotation(), 3, 1e-3);
    EXPECT_NEAR(level->faceLayer->getRotation(), 3, 1e-3);
    wait(0.25);
    EXPECT_GT(level->bodyLayer->getPositionY(), 0.5f) << "in the air on the second hop";
    wait(0.25);
    EXPECT_NEAR(level->headLayer->getRotation(), -3, 1e-3);
    EXPECT_NEAR(level->bodyLayer->getPositionY(), 0, 1e-3);
}

TEST_F(Phase3Expressions, ARandomExpressionIgnoresTouchesForTwoSeconds) {
    open();
    wait(8.0);
    // Fatal, because the checks below mean nothing unless the random expression has begun.
    ASSERT_FALSE(level->isTouchEnabled()) << "the random expression is due at 8 s";
    EXPECT_FALSE(level->isScheduled(&Phase3::Character_Breathing));
    // The same press that picks up the needle at the end of this test; here it must neither change
    // needleMode nor play the button's sound.
    down(level->blueNeedleIcon->getPosition());
    up(level->blueNeedleIcon->getPosition());
    EXPECT_EQ(level->needleMode, 0);
    EXPECT_EQ(plays("tap button.mp3"), 0);
    wait(1.0);
    EXPECT_FALSE(level->isTouchEnabled());
    // Which expression runs is random, so its scale is read here instead of being compared with a
    // fixed number.
    const float faceScale = level->faceSprite->getScaleY();
    // With the second already waited this makes 123 frames, 3 more than the two-second pause.
    wait(1.05);
    EXPECT_TRUE(level->isTouchEnabled());
    // Back at rest, but the face keeps the last expression's scale.
    EXPECT_EQ(level->lips->getTextureFileName(), lipsFile(14));
    EXPECT_EQ(level->browL->getTextureFileName(), "char1_eyebrow_L_5.png");
    EXPECT_NEAR(level->faceSprite->getScaleY(), faceScale, 1e-4);
    // Keeps the comparison above meaningful: at a scale of 1 a face that had been reset would pass
    // as well.
    EXPECT_NE(faceScale, 1.0f);
    down(level->blueNeedleIcon->getPosition());
    EXPECT_EQ(level->needleMode, 1);
}

TEST_F(Phase3Expressions, BlinkingStopsAtRestUntilTheEyesResume) {
    open();
    level->NormalExpression();
    wait(0.1);
    EXPECT_EQ(level->eyeLidL->getNumberOfRunningActions(), 0u) << "no blink loop";
    EXPECT_EQ(level->eyeLidL->getTextureFileName(), lidFile(5));
    // 51 frames after NormalExpression, just past the 48 that make 0.8 s.
    wait(0.75);
    EXPECT_EQ(level->eyeLidL->getNumberOfRunningActions(), 1u) << "the blink loop again after 0.8 s";
    EXPECT_EQ(level->eyeLidR->getNumberOfRunningActions(), 1u);
}

TEST_F(Phase3Expressions, BreathesEverySecondAtRestAndEveryThreeAfterATouch) {
    open();
    // At rest each 2 s breath overlaps the next one, begun a second later.
    for (double at : {2.5, 3.5, 4.5}) {
        // Waits only for what is left until the given time, so the frame run by open() and the
        // earlier rounds are not counted twice.
        wait(at - static_cast<double>(frame()) / 60);
        EXPECT_EQ(level->bodyLayer->getNumberOfRunningActions(), 2u) << at;
    }
    // A drag pauses the breathing; after it, breaths come 3 s apart, counted from the touch's end.
    dragTo({300, 600}, {320, 620}, 0.2);
    // dragTo leaves the finger down, so the touch ends here. No frame runs before `end` is read,
    // which makes it the exact start of the 3 s count.
    up({320, 620});
    const uint64_t end = frame();
    // Runs on to a time after the touch's end and counts the body's actions there. It can't go
    // back, so the times must be asked for in rising order.
    auto at = [&](double seconds) {
        while (frame() < end + static_cast<uint64_t>(seconds * 60 + 0.5)) frames(1);
        return level->bodyLayer->getNumberOfRunningActions();
    };
    // A breath lasts 2 s, so the first fills 3 to 5 s and the second starts at 6 s: nothing runs
    // at 2.5 and 5.5, one breath at 3.5 and 6.5.
    EXPECT_EQ(at(2.5), 0u);
    EXPECT_EQ(at(3.5), 1u);
    EXPECT_EQ(at(5.5), 0u);
    EXPECT_EQ(at(6.5), 1u);
}

TEST_F(Phase3Expressions, TheTreatedFaceAndBody) {
    open();
    level->faceChange();
    EXPECT_EQ(level->faceSprite->getTextureFileName(), "char1_face_2.png");
    EXPECT_EQ(level->body->getTextureFileName(), "char1_body_2.png");
    // The treated face has its own rest position for the right ear; expressions are measured from
    // it afterwards.
    EXPECT_EQ(level->earRHome, Vec2(695.744141f, 392.917023f));
    // Going back to rest must not bring the untreated face back.
    level->NormalExpression();
    wait(0.3);
    EXPECT_EQ(level->faceSprite->getTextureFileName(), "char1_face_2.png");
}

}  // namespace
}  // namespace level3test
