// Paint to reveal: the snapshot, a stamped stroke clearing its alpha (real GL pixels), and the coverage
// checkpoints that say when a painting is done.

#include "kit/RevealPainting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.hpp"
#include "kit/CheckpointSet.hpp"
#include "render/RenderFixture.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::Vec2;
using namespace lumi::testing;

class RevealPaintingPixels : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        layer = lumi::Node::create();
        scene->addChild(layer);
        face = lumi::Sprite::create("white.png");
        face->setColor({40, 90, 200});
        face->setScale(64, 48);  // the whole design space
        face->setPosition(512, 384);
        layer->addChild(face);
        target = RevealPainting::createTarget();
        target->getSprite()->setBlendFunc(lumi::BlendFunc::alphaNonPremultiplied());
        layer->addChild(target, 15);
        painting.attach(target.get(), true);
        eraser = lumi::Sprite::create("dot.png");  // a hard white disc of radius 12
        eraser->setBlendFunc({lumi::BlendFactor::Zero, lumi::BlendFactor::OneMinusSrcAlpha});
        eraser->setPosition(-100000, 100000);
        layer->addChild(eraser, -100);
    }

    void TearDown() override {
        layer.reset(), face.reset(), target.reset(), eraser.reset();
        RenderTest::TearDown();
    }

    lumi::Ref<lumi::Node> layer;
    lumi::Ref<lumi::Sprite> face, eraser;
    lumi::Ref<lumi::RenderTexture> target;
    RevealPainting painting;
};

// Distance from p to the segment a-b.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t =
        std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

TEST_F(RevealPaintingPixels, StrokeClearsAlphaAlongItsLineAndNowhereElse) {
    EXPECT_EQ(painting.state(), RevealState::Cleared);
    EXPECT_EQ(target->getTag(), 1);
    lumi::Node* const snapshotOf[] = {face.get()};
    painting.takeSnapshot(snapshotOf);
    EXPECT_EQ(painting.state(), RevealState::SnapshotTaken);
    EXPECT_EQ(target->getTag(), 2);

    const Vec2 from{200, 300}, to{600, 420};
    const int stamps = painting.eraseAlong(eraser.get(), from, to, {.alphaOnly = true, .randomRotation = true});
    const float d = from.distance(to);
    EXPECT_EQ(stamps, static_cast<int>(d));
    // The brush rests on the last stamp, one step short of the end point.
    EXPECT_LT(eraser->getPosition().distance(from + (to - from) * ((stamps - 1) / d)), 0.01f);

    auto picture = target->newImage();
    ASSERT_TRUE(picture);
    // The stamps' centres run from `from` to the last stamp; each clears a disc of radius 12.
    const Vec2 lastStamp = eraser->getPosition();
    auto expect = [&](int x, int y) {
        const float r = distanceToSegment(pixelToDesign(x + 0.5f, y + 0.5f), from, lastStamp);
        if (std::abs(r - 12) < 2) return Expectation{{}, false};  // the disc's rim
        lumi::Color4B want{40, 90, 200, 255};
        if (r < 12) want.a = 0;  // colour kept, coverage gone
        return Expectation{want, true};
    };
    EXPECT_TRUE(matchesExpectation(*picture, expect, 2, "reveal_stroke"));

    // A move of a unit or less stamps nothing and leaves the brush where it was.
    EXPECT_EQ(painting.eraseAlong(eraser.get(), {800, 600}, {800.5f, 600.5f}), 0);
    EXPECT_EQ(eraser->getPosition(), lastStamp);

    painting.clear();
    EXPECT_EQ(painting.state(), RevealState::Cleared);
    EXPECT_EQ(target->getTag(), 1);
    auto cleared = target->newImage();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(near(cleared->at(100, 100), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(near(cleared->at(900, 700), {0, 0, 0, 0}, 0));
}

// A level that sets the target's tag itself (a washed mask asks for a new snapshot) is read back.
TEST_F(RevealPaintingPixels, StateInTagFollowsTheLevelsOwnTag) {
    lumi::Node* const snapshotOf[] = {face.get()};
    painting.takeSnapshot(snapshotOf);
    target->setTag(1);
    EXPECT_FALSE(painting.hasSnapshot());
    RevealPainting untagged;
    untagged.attach(target.get());
    untagged.setState(RevealState::SnapshotTaken);
    EXPECT_EQ(target->getTag(), 1) << "without stateInTag the tag is the level's own";
    EXPECT_TRUE(untagged.hasSnapshot());
}

class CheckpointCoverage : public lumi::test::InProcessGame {
protected:
    // A row of five checkpoints 40 units apart, and a probe box of 10 x 10 at p.
    static constexpr Vec2 kRow[] = {{100, 100}, {140, 100}, {180, 100}, {220, 100}, {260, 100}};
    static lumi::Rect probeAt(Vec2 p) { return {p.x - 5, p.y - 5, 10, 10}; }
};

TEST_F(CheckpointCoverage, CountsEachCheckpointOnceAndIsDoneAtItsValue) {
    struct Case {
        const char* name;
        bool stateInTag;
        bool firstOnly;
    } cases[] = {{"flags, all meeting", false, false},
                 {"tags, all meeting", true, false},
                 {"flags, first meeting", false, true},
                 {"tags, first meeting", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lumi::Ref<lumi::Node> parent = lumi::Node::create();
        scene->addChild(parent);
        CheckpointSet set;
        set.build(parent.get(), "pimplyeDumy.png", kRow, 100,
                  {.name = "dots", .firstNumber = 1, .stateInTag = c.stateInTag, .doneAt = 4});
        ASSERT_EQ(set.size(), 5u);
        EXPECT_EQ(set.at(0)->getName(), "dots[1]");
        EXPECT_FALSE(set.at(4)->isVisible());
        if (c.stateInTag) {
            EXPECT_EQ(set.at(2)->getTag(), 10);
        }

        // A box wide enough for the first two checkpoints.
        const lumi::Rect wide{90, 90, 60, 20};
        const int added = c.firstOnly ? (set.coverFirstMeeting(wide) ? 1 : 0) : set.coverAllMeeting(wide);
        EXPECT_EQ(added, c.firstOnly ? 1 : 2);
        // The same place again counts nothing new.
        if (c.firstOnly) {
            EXPECT_EQ(set.coverFirstMeeting(wide), std::optional<size_t>(1));
        } else {
            EXPECT_EQ(set.coverAllMeeting(wide), 0);
        }
        EXPECT_EQ(set.count(), 2);
        EXPECT_FALSE(set.coverFirstMeeting(wide)) << "both are covered now";
        if (c.stateInTag) {
            EXPECT_EQ(set.at(0)->getTag(), 20);
        }

        EXPECT_TRUE(set.anyUncovered({.first = 2}));
        EXPECT_FALSE(set.anyUncovered({.first = 0, .last = 2}));
        EXPECT_TRUE(set.anyCoveredMeeting(probeAt(kRow[1]), {.first = 0, .last = 2}));
        EXPECT_FALSE(set.anyCoveredMeeting(probeAt(kRow[2])));

        // Done exactly when the done-at value is reached, one short of the whole set.
        set.coverAllMeeting(probeAt(kRow[2]));
        EXPECT_FALSE(set.done());
        set.coverAllMeeting(probeAt(kRow[4]));
        EXPECT_TRUE(set.done());
        EXPECT_EQ(set.count(), 4);
        EXPECT_FALSE(set.isCovered(3));

        set.reset();
        EXPECT_EQ(set.count(), 0);
        for (size_t i = 0; i < set.size(); ++i) EXPECT_FALSE(set.isCovered(i));
        if (c.stateInTag) {
            EXPECT_EQ(set.at(0)->getTag(), 10);
        }
    }
}

// A range restricted to one side only covers that side's checkpoints; a range past the end is clamped.
TEST_F(CheckpointCoverage, RangesKeepToTheirSide) {
    lumi::Ref<lumi::Node> parent = lumi::Node::create();
    scene->addChild(parent);
    CheckpointSet set;
    set.build(parent.get(), "pimplyeDumy.png", kRow, 100);
    EXPECT_EQ(set.doneAt(), 5) << "no done-at value: the whole set";
    const lumi::Rect all{0, 0, 1024, 768};
    EXPECT_EQ(set.coverAllMeeting(all, {.first = 3, .last = 99}), 2);
    EXPECT_TRUE(set.isCovered(3));
    EXPECT_FALSE(set.isCovered(2));
    EXPECT_EQ(set.coverFirstMeeting(all, {.first = 1, .last = 3}), std::optional<size_t>(1));
    EXPECT_FALSE(set.cover(99));
}

}  // namespace
