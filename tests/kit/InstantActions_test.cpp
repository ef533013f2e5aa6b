// The game's own sequence actions, run by real nodes through the director's frame loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "kit/InstantActions.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::test::InProcessGame;

// Runs the game's actions on real nodes and checks the exact frame at which each takes effect,
// what it changes, and when the sequence moves on. The fixture offers a sprite to run them, a
// sibling to compare drawing order with, and a skeleton whose tracks the animation actions change.
// Sounds are checked through the recorded audio calls, where the id returned by a start ties it to
// its stop. Tests with several cases rebuild the whole fixture for each one, so clock, nodes and
// recorded calls start afresh.
constexpr const char* kOpen = "Setting_previous-button.png";
constexpr const char* kClosed = "Setting_next-button.png";
constexpr const char* kWhoosh = "Tool Entry & Exit.mp3";
constexpr const char* kTitleVoice = "lumivessa.mp3";  // about 2 s

std::string fixture(const std::string& name) {
    return std::string(LUMI_SOURCE_DIR) + "/tests/fixtures/skeleton/" + name;
}

class InstantActionsTest : public InProcessGame {
public:
    void SetUp() override {
        InProcessGame::SetUp();
        auto s = lumi::Sprite::create(kOpen);
        sprite = s.get();
        scene->addChild(s, 3);
        auto other = lumi::Sprite::create(kOpen);
        // The sibling at 5 sorts after the sprite at 3, so the sprite comes last among the
        // children only once its order has really been raised to 7 and the list sorted again.
        scene->addChild(other, 5);
        auto sk = lumi::SkeletonAnimation::createWithFiles(fixture("hero.json"), fixture("hero.atlas"));
        skeleton = sk.get();
        scene->addChild(sk);
        // A fatal failure in the SetUp that gtest calls skips the test body, which would otherwise
        // ask an empty skeleton for its tracks.
        ASSERT_FALSE(skeleton->isEmpty());
    }

    std::string texture() const { return sprite->getTextureFileName(); }

    lumi::Sprite* sprite = nullptr;
    lumi::SkeletonAnimation* skeleton = nullptr;
};

struct SequenceCase {
    const char* name;
    // Takes the fixture as an argument instead of capturing a skeleton, because every case
    // rebuilds the fixture and an earlier pointer would be stale.
    std::function<lumi::Ref<lumi::FiniteTimeAction>(InstantActionsTest&)> make;
    std::function<bool(InstantActionsTest&)> acted;
    uint64_t actsAt;    // frame of the effect
    uint64_t goesOnAt;  // frame of the step after it
};

// Each action sits after a 0.5 s delay (frame 30) and before a call-back, in a sequence run by the sprite.
TEST_F(InstantActionsTest, EachActsAtItsPointOfTheSequenceAndTheSequenceGoesOn) {
    // The two frames differ only where an action takes time after acting. SoundAction starts its
    // sound at frame 30 and holds the sequence for 0.16 s, or 9.6 frames, which ends on frame 40.
    // ImageChange with 0.1 s acts at the end of its time, so both its frames are 30 + 6 = 36.
    const SequenceCase cases[] = {
        {"TagChange", [](auto&) { return TagChange::create(42); },
         [](auto& t) { return t.sprite->getTag() == 42; }, 30, 30},
        {"ZorderChange", [](auto&) { return ZorderChange::create(7); },
         [](auto& t) {
             return t.sprite->getLocalZOrder() == 7 && t.scene->getChildren().back().get() == t.sprite;
         },
         30, 30},
        {"ImageChange, file alone", [](auto&) { return ImageChange::create(kClosed); },
         [](auto& t) { return t.texture() == kClosed; }, 30, 30},
        {"ImageChange, 0.1 s", [](auto&) { return ImageChange::create(kClosed, 0.1f); },
         [](auto& t) { return t.texture() == kClosed; }, 36, 36},
        {"SetAnimation", [](auto& t) { return SetAnimation::create(t.skeleton, "Lipsing", true, 1); },
         [](auto& t) {
             auto* e = t.skeleton->getCurrent(1);
             return e && e->animationName() == "Lipsing";
         },
         30, 30},
        {"AddAnimation", [](auto& t) { return AddAnimation::create(t.skeleton, "Lipsing", false, 1); },
         [](auto& t) {
             auto* e = t.skeleton->getCurrent(1);
             return e && e->next() && e->next()->animationName() == "Lipsing";
         },
         30, 30},
        {"SoundAction, 0.16 s", [](auto&) { return SoundAction::create(kWhoosh, 0.16f); },
         [](auto&) { return !calls("playEffect").empty(); }, 30, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so each case first takes that fixture down. The last
        // SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        // A looping animation on track 1 gives AddAnimation an entry to queue behind, and
        // SetAnimation a different one to replace.
        skeleton->setAnimation(1, "Idle", true);
        uint64_t wentOn = 0;
        sprite->runAction(lumi::Sequence::create(lumi::DelayTime::create(0.5f), c.make(*this),
                                                 lumi::CallFunc::create([&] { wentOn = frame(); })));
        uint64_t actedAt = 0;
        while (frame() < 60) {
            frames(1);
            // Zero stands for not yet, so only the first frame showing the effect is kept. A case
            // that never acts leaves zero and fails the comparison below.
            if (!actedAt && c.acted(*this)) actedAt = frame();
        }
        EXPECT_EQ(actedAt, c.actsAt);
        EXPECT_EQ(wentOn, c.goesOnAt);
    }
}

TEST_F(InstantActionsTest, SoundActionCutsItsSoundAtItsDuration) {
    sprite->runAction(lumi::Sequence::create(
        lumi::DelayTime::create(0.2f), SoundAction::create(kTitleVoice, 0.16f), lumi::DelayTime::create(1.0f)));
    // The sound starts at frame 12 and is due to be cut 9.6 frames later, at 21.6. Frame 21 is
    // therefore the last one on which it must still play, and the stop falls on frame 22.
    toFrame(21);
    auto plays = calls("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, kTitleVoice);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_GT(plays[0].length, 1.5) << "the clip must outlast the cut for this to show anything";
    EXPECT_NEAR(plays[0].time, 12 * kDt, 1e-6);
    EXPECT_TRUE(audio()->isEffectPlaying(plays[0].id));
    EXPECT_TRUE(calls("stopEffect").empty());

    frames(1);  // 0.36 s: 0.16 s after the start
    auto stops = calls("stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, plays[0].id);
    EXPECT_NEAR(stops[0].time, 22 * kDt, 1e-6);
    EXPECT_FALSE(audio()->isEffectPlaying(plays[0].id));
}

TEST_F(InstantActionsTest, SoundActionStoppedEarlyWithItsTargetsActionsStopsItsSound) {
    // Also with the sound switch off: the effect volume is 0, and the action starts and stops as usual.
    audio()->setEffectsVolume(0);
    auto* action = static_cast<SoundAction*>(sprite->runAction(SoundAction::create(kTitleVoice, 2.0f)));
    toFrame(18);
    // The id is read before the actions are stopped, since the sprite may hold the last reference
    // to this one. It is zero until the action has started, so the next check also proves the
    // start.
    unsigned id = action->getID();
    ASSERT_NE(id, 0u);
    sprite->stopAllActions();
    auto stops = calls("stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, id);
    EXPECT_NEAR(stops[0].time, 18 * kDt, 1e-6);
    // This passes frame 120, where the 2 s would have run out, and shows that the early stop is
    // not followed by a second one.
    frames(150);
    EXPECT_EQ(calls("stopEffect").size(), 1u);
}

TEST_F(InstantActionsTest, CopiesCarryFileAndDurationAndHaveNotStarted) {
    auto sound = SoundAction::create(kWhoosh, 0.42f);
    for (const auto& copy : {sound->clone(), sound->reverse()}) {
        EXPECT_EQ(copy->getFileName(), kWhoosh);
        EXPECT_FLOAT_EQ(copy->getDuration(), 0.42f);
        // A copy that took over the id could stop a sound it had not started.
        EXPECT_EQ(copy->getID(), 0u);
        EXPECT_NE(copy.get(), sound.get());
    }
    auto image = ImageChange::create(kClosed, 0.1f)->clone();
    EXPECT_EQ(image->getFileName(), kClosed);
    EXPECT_FLOAT_EQ(image->getDuration(), 0.1f);
    EXPECT_FLOAT_EQ(ImageChange::create(kClosed)->getDuration(), 0.0f);
    // For these two, getFileName gives a pointer to the number passed to create, hence the
    // dereference.
    EXPECT_EQ(*TagChange::create(10)->getFileName(), 10u);
    EXPECT_EQ(*ZorderChange::create(4)->getFileName(), 4u);
}

TEST_F(InstantActionsTest, BlinkSwapsTheLidAtEachStepsEnd) {
    // The first swap comes at frame 6, the wait lasts until 18, and the second swap comes 6 frames
    // later at 24. Each is checked one frame before and on its frame.
    sprite->runAction(lumi::Sequence::create(ImageChange::create(kClosed, 0.1f), lumi::DelayTime::create(0.2f),
                                             ImageChange::create(kOpen, 0.1f)));
    toFrame(5);
    EXPECT_EQ(texture(), kOpen);
    toFrame(6);
    EXPECT_EQ(texture(), kClosed);
    toFrame(23);
    EXPECT_EQ(texture(), kClosed);
    toFrame(24);
    EXPECT_EQ(texture(), kOpen);
    toFrame(60);
    EXPECT_EQ(texture(), kOpen);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(InstantActionsTest, StoppingAllActionsOfTheSpriteCancelsAPendingSwapStoppingTheStepAloneDoesNot) {
    struct Row {
        const char* what;
        bool stopAll;
        const char* shownAfter;
    } rows[] = {{"the ImageChange alone", false, kClosed}, {"all actions of the sprite", true, kOpen}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        // The swap is due at frame 6 and the stop comes at frame 3. Stopping just this action
        // leaves the swap to happen, so code that must keep the old picture has to stop all the
        // sprite's actions.
        lumi::Action* change = sprite->runAction(ImageChange::create(kClosed, 0.1f));
        toFrame(3);
        if (r.stopAll)
            sprite->stopAllActions();
        else
            sprite->stopAction(change);
        toFrame(5);
        EXPECT_EQ(texture(), kOpen);
        toFrame(30);
        EXPECT_EQ(texture(), r.shownAfter);
    }
}

TEST_F(InstantActionsTest, SetAnimationClearsEveryTrackOfItsSkeletonNotOfTheRunningNode) {
    skeleton->setAnimation(0, "Idle", true);
    skeleton->setAnimation(1, "Lipsing", true);
    // The scene runs the action while the skeleton is passed in, so the effect must reach the
    // skeleton given and not the node running it. Only track 1 is named, yet track 0 has to come
    // out empty too.
    scene->runAction(SetAnimation::create(skeleton, "Idle", false, 1));
    frames(1);
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);
    auto* e = skeleton->getCurrent(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animationName(), "Idle");
    EXPECT_FALSE(e->isLooping());
}

TEST_F(InstantActionsTest, AddAnimationQueuesBehindALoopingIdleAndLogsTheTrack) {
    skeleton->setAnimation(1, "Idle", true);
    float loop = skeleton->getCurrent(1)->duration();
    // The loop must be clearly longer than a few frames, or a switch made at once could pass for
    // one that waited.
    ASSERT_GT(loop, 0.2f);
    scene->runAction(AddAnimation::create(skeleton, "Lipsing", false, 1));
    frames(1);
    EXPECT_TRUE(logged("Track No:1"));
    EXPECT_EQ(skeleton->getCurrent(1)->animationName(), "Idle");
    double switched = 0;
    // The limit of 600 frames keeps a switch that never comes from hanging the test; zero then
    // fails the lower bound below.
    for (int i = 0; i < 600 && !switched; ++i) {
        frames(1);
        if (skeleton->getCurrent(1)->animationName() == "Lipsing") switched = frame() * double(kDt);
    }
    // The queued animation waits for the end of the loop iteration that was playing.
    EXPECT_GE(switched, loop - 1e-4);
    // Two frames of slack allow for the switch being seen only on whole frames.
    EXPECT_LT(switched, loop + 2 * kDt);
}

TEST_F(InstantActionsTest, EntryFromTheLeftStartsAScreenAwayAndSpringsBack) {
    // The position has to be set before the call, because EntryAction takes it as the place to
    // arrive at. It then moves the sprite one screen width to the left at once: 300 - 1024 = -724.
    sprite->setPosition(300, 200);
    EntryEffects::EntryAction(sprite, 1.3f, 1.0f, kEntryFromLeft);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), -724);
    toFrame(59);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), -724);
    float furthest = -724;
    // The 1.0 s wait ends at frame 60 and the 1.3 s move takes 78 frames more. Sampling each frame
    // catches the overshoot, which the final position alone would not show.
    while (frame() < 60 + 78) {
        frames(1);
        furthest = std::max(furthest, sprite->getPositionX());
        EXPECT_FLOAT_EQ(sprite->getPositionY(), 200);
    }
    EXPECT_GT(furthest, 300.5f) << "an elastic arrival overshoots";
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 300);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

}  // namespace
