// A tool in hand: the pull band, the grip's follow / return, and the clamp that keeps a tool left in the
// room on screen.

#include "kit/ToolGestures.hpp"

#include <gtest/gtest.h>

#include "engine/render/Sprite.hpp"
#include "kit/PanelTool.hpp"
#include "kit/Parking.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::Vec2;
using lumi::test::InProcessGame;

// Travel is the start height minus the present height, so a pull down is positive and a pull up
// negative. Both ends of the band are excluded: from 400, a drop to 330 gives 70, while drops of
// exactly 60 or 100 give nothing.
TEST(PullBand, CountsOnlyInsideTheBandAndInItsDirection) {
    struct Case {
        const char* name;
        PullDirection direction;
        float startY, nowY;
        std::optional<float> travel;
    } cases[] = {
        {"down, inside", PullDirection::Down, 400, 330, 70.0f},
        {"down, at the minimum", PullDirection::Down, 400, 340, std::nullopt},
        {"down, at the maximum", PullDirection::Down, 400, 300, std::nullopt},
        {"down, the wrong way", PullDirection::Down, 400, 470, std::nullopt},
        {"up, inside", PullDirection::Up, 400, 480, -80.0f},
        {"up, the wrong way", PullDirection::Up, 400, 320, std::nullopt},
        {"either, down", PullDirection::Either, 400, 320, 80.0f},
        {"either, up", PullDirection::Either, 400, 490, -90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The x stays at 245 in both points, so only vertical movement is exercised here.
        EXPECT_EQ(pullTravel({60, 100, c.direction}, {245, c.startY}, {245, c.nowY}), c.travel);
    }
}

class ToolGripTest : public InProcessGame {};

TEST_F(ToolGripTest, TheToolAndItsTipFollowTheFingerAndGoBack) {
    lumi::Ref<lumi::Node> room = lumi::Node::create();
    scene->addChild(room);
    // The room's reference keeps each sprite alive once the local one is gone, which is why a raw
    // pointer can be returned.
    auto sprite = [&](Vec2 at) {
        lumi::Ref<lumi::Sprite> s = lumi::Sprite::create("reddot.png");
        s->setPosition(at);
        room->addChild(s);
        return s.get();
    };
    lumi::Sprite* icon = sprite({80, 400});
    lumi::Sprite* tool = sprite(kParkingPoint);
    lumi::Sprite* probe = sprite(kParkingPoint);
    lumi::Sprite* target = sprite({500, 500});
    setToolState(icon, PanelToolState::Ready);
    EXPECT_TRUE(isReady(icon));
    EXPECT_TRUE(contains(icon, {80, 400}));

    // Both passes share the same sprites, so the second one starts from whatever returnTool left
    // behind in the first.
    for (bool hides : {false, true}) {
        SCOPED_TRACE(hides ? "hides when away" : "parks when away");
        ToolGrip grip{icon, tool, {-50, 0}, probe, {-130, -180}, target, hides};
        pickUpTool(grip, {80, 400});
        // A hiding grip must make the icon invisible; the other kind must move it to the parking
        // point. Either way the expression comes out false.
        EXPECT_EQ(hides ? icon->isVisible() : icon->getPosition() != kParkingPoint, false);
        EXPECT_TRUE(tool->isVisible());
        EXPECT_FALSE(followFinger(grip, {300, 300}));
        EXPECT_EQ(tool->getPosition(), Vec2(250, 300));
        // Both offsets count from the finger, not from each other: (300, 300) puts the tool at
        // (250, 300) and the probe at (170, 120).
        EXPECT_EQ(probe->getPosition(), Vec2(170, 120));
        // The probe lands on (630 - 130, 680 - 180) = (500, 500), the target's own position, while
        // the tool is at (580, 680).
        EXPECT_TRUE(followFinger(grip, {630, 680})) << "the probe, not the finger, reaches the target";
        EXPECT_TRUE(meets(probe, target));
        returnTool(grip, {80, 400});
        EXPECT_EQ(tool->getPosition(), kParkingPoint);
        EXPECT_EQ(probe->getPosition(), kParkingPoint);
        // The tool goes to the parking point in both modes; hiding comes on top of that.
        EXPECT_EQ(tool->isVisible(), !hides);
        EXPECT_EQ(icon->getPosition(), Vec2(80, 400));
        EXPECT_TRUE(icon->isVisible());
    }
    // Without a probe the tool's own box is the tip.
    ToolGrip hand{icon, tool, {0, 80}, nullptr, {}, target, false};
    // The offset lifts the tool from (500, 420) to the target at (500, 500). The last pass left
    // the tool hidden, and contact is still reported.
    EXPECT_TRUE(followFinger(hand, {500, 420}));
}

TEST_F(ToolGripTest, ClampKeepsAToolLeftInTheRoomWhollyOnScreen) {
    lumi::Ref<lumi::Node> room = lumi::Node::create();
    scene->addChild(room);
    lumi::Ref<lumi::Sprite> tool = lumi::Sprite::create("p1_tweezersback.png");
    room->addChild(tool);
    struct Case {
        const char* name;
        float roomScaleX;
        Vec2 at;
    } cases[] = {{"below the screen", 1, {300, -400}},
                 {"off the right edge", 1, {1200, 400}},
                 {"off the top left corner", 1, {-50, 900}},
                 {"inside already", 1, {500, 400}},
                 {"in a squeezed layer, off the right", 0.8f, {1300, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Room and tool are reused, so every case sets both scale and position again.
        room->setScaleX(c.roomScaleX);
        tool->setPosition(c.at);
        // Taken before the clamp, to show afterwards that the size is unchanged and whether the
        // tool had to move at all.
        const lumi::Rect before = tool->getWorldBoundingBox();
        clampIntoDesignSpace(tool.get());
        const lumi::Rect box = tool->getWorldBoundingBox();
        EXPECT_GE(box.minX(), -0.01f);
        EXPECT_GE(box.minY(), -0.01f);
        EXPECT_LE(box.maxX(), 1024.01f);
        EXPECT_LE(box.maxY(), 768.01f);
        EXPECT_NEAR(box.size.width, before.size.width, 0.01f);
        // The measured box picks the expectation, so the cases need not know the texture's size.
        if (before.minX() >= 0 && before.maxX() <= 1024 && before.minY() >= 0 && before.maxY() <= 768)
            EXPECT_EQ(tool->getPosition(), c.at) << "a tool on screen stays where it was left";
        else
            EXPECT_TRUE(box.minX() < 0.01f || box.maxX() > 1023.99f || box.minY() < 0.01f || box.maxY() > 767.99f)
                << "it moves only as far as the nearest edge";
    }
}

}  // namespace
