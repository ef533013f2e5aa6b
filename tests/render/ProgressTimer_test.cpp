// Bar and radial meters: the part shown for a midpoint and bar-change rate, driven by progress actions.

#include "engine/render/ProgressTimer.hpp"

#include <gtest/gtest.h>

#include "engine/core/IntervalActions.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

// Checks how much of a meter is visible, first as numbers and then as pixels. The bar table reads
// the unit rectangle straight from a meter that is in no scene; the other two tests add a meter to
// the running scene and probe single pixels of a snapshot. Percentages are set directly or by
// progress actions, which move on as frames() steps the clock. Probed rows count from the top of
// the picture, while positions count from the bottom.
class ProgressTimerTest : public RenderTest {};

TEST_F(ProgressTimerTest, BarShowsThePartTheMidpointAndRateGive) {
    struct Row {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        Rect shown;  // unit rectangle, origin bottom left
    };
    // Along an axis with rate 1 the shown length is the percentage; with rate 0 it is the whole
    // side. The length is centred on the midpoint, then shifted to stay within 0..1: midpoint 0.9
    // at 40 % would span 0.7..1.1 and becomes 0.6..1.
    const Row rows[] = {
        {"top down, empty", {0, 1}, {0, 1}, 0, {0, 1, 1, 0}},
        {"top down, half", {0, 1}, {0, 1}, 50, {0, 0.5f, 1, 0.5f}},
        {"top down, full", {0, 1}, {0, 1}, 100, {0, 0, 1, 1}},
        {"left to right, quarter", {0, 0.5f}, {1, 0}, 25, {0, 0, 0.25f, 1}},
        {"right to left, quarter", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"off-centre midpoint is pushed inside", {0.9f, 0.5f}, {1, 0}, 40, {0.6f, 0, 0.4f, 1}},
    };
    auto meter = ProgressTimer::create(Sprite::create("bar.png"));
    meter->setType(ProgressTimer::Type::Bar);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        meter->setMidpoint(row.midpoint);
        meter->setBarChangeRate(row.rate);
        meter->setPercentage(row.percent);
        Rect r = meter->barUnitRect();
        EXPECT_NEAR(r.minX(), row.shown.minX(), 1e-5f);
        EXPECT_NEAR(r.minY(), row.shown.minY(), 1e-5f);
        EXPECT_NEAR(r.size.width, row.shown.size.width, 1e-5f);
        EXPECT_NEAR(r.size.height, row.shown.size.height, 1e-5f);
    }
    meter->setPercentage(140);
    EXPECT_EQ(meter->getPercentage(), 100);
    meter->setPercentage(-3);
    EXPECT_EQ(meter->getPercentage(), 0);
}

// The injection barrel's liquid: grows from the top edge down, driven from 0 to 50 % in one second.
TEST_F(ProgressTimerTest, FillBarGrowsFromTheTopOnTheSimulatedClock) {
    auto meter = ProgressTimer::create(Sprite::create("bar.png"));  // 40 x 100: red top half, blue bottom
    meter->setType(ProgressTimer::Type::Bar);
    meter->setMidpoint({0, 1});
    meter->setBarChangeRate({0, 1});
    meter->setPercentage(0);
    meter->setPosition(512, 384);
    meter->setScale(2);
    scene->addChild(meter);
    EXPECT_EQ(meter->getContentSize(), Size(40, 100));
    meter->runAction(ProgressFromTo::create(1.0f, 0, 50));
    frames(31);  // the first step comes one frame after runAction
    // Thirty effective steps of 1/60 s are half the action, so 25 %. One step is worth about 0.83
    // %, so the tolerance covers one frame either way.
    EXPECT_NEAR(meter->getPercentage(), 25, 1.0f);
    frames(40);
    EXPECT_FLOAT_EQ(meter->getPercentage(), 50);
    auto img = snapshot();
    ASSERT_TRUE(img);
    // Box: x 472..552, y 284..484 in design units (picture rows 284..484 from the top as well).
    EXPECT_TRUE(near(img->at(512, 300), kRed, 2)) << "the top half is shown";
    // The shown part is cut out of the picture, not the picture squeezed into it: squeezed, row
    // 370 would already be blue.
    EXPECT_TRUE(near(img->at(512, 370), kRed, 2));
    EXPECT_TRUE(near(img->at(512, 400), kBlack, 0)) << "the bottom half is not yet";
    EXPECT_TRUE(near(img->at(512, 470), kBlack, 0));
    // Carries on from the 50 % reached above; 0.5 s is 30 frames, so 40 are enough to finish.
    meter->runAction(ProgressTo::create(0.5f, 100));
    frames(40);
    img = snapshot();
    EXPECT_TRUE(near(img->at(512, 470), kBlue, 2));
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    // No type is set here, so the test relies on a new meter being radial.
    auto meter = ProgressTimer::create(Sprite::create("white.png"));
    meter->setPosition(512, 384);
    meter->setScale(20);  // 320 x 320
    meter->setPercentage(25);
    scene->addChild(meter);
    auto img = snapshot();
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(img->at(512 + 80, 384 - 80), kWhite, 2)) << "top right";
    EXPECT_TRUE(near(img->at(512 - 80, 384 - 80), kBlack, 0)) << "top left";
    EXPECT_TRUE(near(img->at(512 + 80, 384 + 80), kBlack, 0)) << "bottom right";
    // 60 % is 216 degrees clockwise from twelve. The probe at (-30, +100) lies at about 197
    // degrees and is shown; the one at (-100, +40) lies at about 248 and is not.
    meter->setPercentage(60);
    img = snapshot();
    EXPECT_TRUE(near(img->at(512 + 80, 384 + 80), kWhite, 2));
    EXPECT_TRUE(near(img->at(512 - 30, 384 + 100), kWhite, 2)) << "just past six o'clock";
    EXPECT_TRUE(near(img->at(512 - 100, 384 + 40), kBlack, 0)) << "not yet at eight";
    EXPECT_TRUE(near(img->at(512 - 80, 384 - 80), kBlack, 0));
    meter->setReverseDirection(true);
    meter->setPercentage(25);
    img = snapshot();
    EXPECT_TRUE(near(img->at(512 - 80, 384 - 80), kWhite, 2)) << "reversed: top left";
}

}  // namespace
}  // namespace lumi::testing
