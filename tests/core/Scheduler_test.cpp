#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.hpp"
#include "engine/core/Layer.hpp"

namespace lumi::test {
namespace {

using SchedulerTest = CoreTest;

// The frame (counted from the frame the timer was scheduled in) in which a one-shot fires at 1/60 s.
TEST_F(SchedulerTest, OneShotFiresInTheFirstFrameThatReachesItsDelay) {
    struct Row {
        float delay;
        uint64_t frames;
    };
    const Row rows[] = {
        {0.0f, 1},  {1.0f / 60, 1}, {0.02f, 2},  {0.5f, 30},   {0.55f, 33},  {0.7f, 42},
        {1.0f, 60}, {1.87f, 113},   {2.0f, 120}, {3.65f, 219}, {10.0f, 600},
    };
    auto node = addNode();
    frames(7);  // not at the clock's origin
    for (const auto& row : rows) {
        uint64_t start = frame();
        uint64_t firedAt = 0;
        node->scheduleOnce([&](float) { firedAt = frame(); }, row.delay, "t");
        frameWhen([&] { return firedAt != 0; }, 1000);
        EXPECT_EQ(firedAt - start, row.frames) << "delay " << row.delay;
        EXPECT_FALSE(node->isScheduled("t"));
    }
}

// Inside a frame's callbacks the timer starts counting with the next frame, as between frames.
TEST_F(SchedulerTest, TimerScheduledFromACallbackCountsFromTheNextFrame) {
    auto node = addNode();
    uint64_t outerAt = 0, innerAt = 0;
    node->scheduleOnce(
        [&](float) {
            outerAt = frame();  // callbacks run inside the frame: the count is already this frame's
            node->scheduleOnce([&](float) { innerAt = frame(); }, 0.5f, "inner");
        },
        0.1f, "outer");
    frames(100);
    EXPECT_EQ(outerAt, 6u);
    EXPECT_EQ(innerAt, outerAt + 30);
}

class Locks : public Layer {
public:
    int unlocks = 0;
    int ticks = 0;
    float lastDt = 0;
    void CounterEnable() { ++unlocks; }
    void tick(float dt) {
        ++ticks;
        lastDt = dt;
    }
};

// The one-second lock: re-scheduling a pending timer leaves its first due time.
TEST_F(SchedulerTest, ReschedulingAPendingTimerKeepsTheFirstDueTime) {
    auto layer = makeRef<Locks>();
    scene->addChild(layer);
    layer->scheduleOnce(&Locks::CounterEnable, 1.0f);  // frame 0: due in frame 60
    frames(30);
    layer->scheduleOnce(&Locks::CounterEnable, 1.0f);  // would be frame 90 if it restarted
    frames(29);
    EXPECT_EQ(layer->unlocks, 0);
    frames(1);
    EXPECT_EQ(layer->unlocks, 1) << "fired in frame 60, the first call's due time";
    frames(60);
    EXPECT_EQ(layer->unlocks, 1) << "the second call added no timer";

    // Once it has fired, scheduling again starts a new one.
    layer->scheduleOnce(&Locks::CounterEnable, 1.0f);
    EXPECT_TRUE(layer->isScheduled(&Locks::CounterEnable));
    frames(60);
    EXPECT_EQ(layer->unlocks, 2);

    // The same with a std::function key.
    int fired = 0;
    layer->scheduleOnce([&](float) { ++fired; }, 1.0f, "lock");
    frames(50);
    layer->scheduleOnce([&](float) { fired += 100; }, 1.0f, "lock");
    frames(10);
    EXPECT_EQ(fired, 1);
}

// Touch_Method: cancel the pending re-enable, then schedule it afresh.
TEST_F(SchedulerTest, UnscheduleThenScheduleUsesTheNewDelay) {
    auto layer = makeRef<Locks>();
    scene->addChild(layer);
    layer->scheduleOnce(&Locks::CounterEnable, 2.0f);
    frames(10);
    layer->unschedule(&Locks::CounterEnable);
    layer->scheduleOnce(&Locks::CounterEnable, 0.5f);
    uint64_t at = frameWhen([&] { return layer->unlocks > 0; });
    EXPECT_EQ(at, 40u);
    frames(200);
    EXPECT_EQ(layer->unlocks, 1);
}

TEST_F(SchedulerTest, RepeatingTimersKeepTheirRhythm) {
    auto layer = makeRef<Locks>();
    scene->addChild(layer);
    std::vector<uint64_t> glances, limited, everyFrame;
    // Every 3.5 s, first after 2 s, forever.
    layer->schedule([&](float) { glances.push_back(frame()); }, 3.5f, Node::kRepeatForever, 2.0f, "glance");
    // repeat 2: three firings in all, 0.25 s apart; with no delay the first waits one interval.
    layer->schedule([&](float) { limited.push_back(frame()); }, 0.25f, 2, 0.0f, "limited");
    layer->schedule([&](float) { everyFrame.push_back(frame()); }, "perFrame");
    frames(600);
    EXPECT_EQ(glances, (std::vector<uint64_t>{120, 330, 540}));
    EXPECT_EQ(limited, (std::vector<uint64_t>{15, 30, 45}));
    EXPECT_EQ(everyFrame.size(), 600u);
    EXPECT_EQ(everyFrame.front(), 1u);
    EXPECT_FALSE(layer->isScheduled("limited"));
    EXPECT_TRUE(layer->isScheduled("glance"));

    // Member sugar, every frame: the argument is the frame's dt.
    layer->schedule(&Locks::tick);
    frames(3);
    EXPECT_EQ(layer->ticks, 3);
    EXPECT_FLOAT_EQ(layer->lastDt, kDt);
    layer->unschedule(&Locks::tick);
    frames(3);
    EXPECT_EQ(layer->ticks, 3);
}

TEST_F(SchedulerTest, TimersDieWithTheirNode) {
    int fired = 0;
    {
        // Removed with cleanup: its timers are gone, even if the node lives on elsewhere.
        auto kept = addNode();
        kept->scheduleOnce([&](float) { ++fired; }, 0.1f, "a");
        kept->schedule([&](float) { ++fired; }, 0.1f, "b");
        kept->removeFromParent();
        EXPECT_FALSE(kept->isScheduled("a"));
        EXPECT_FALSE(kept->isScheduled("b"));
        scene->addChild(kept);
        frames(30);
    }
    {
        // Destroyed without removal from any tree: nothing dangles.
        auto lone = Node::create();
        lone->scheduleOnce([&](float) { ++fired; }, 0.0f, "c");
        EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u + 1);
    }
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
    frames(30);
    EXPECT_EQ(fired, 0);

    // Removed without cleanup (a reparent): the timer waits while the node is outside the scene.
    auto moving = addNode();
    moving->scheduleOnce([&](float) { ++fired; }, 0.5f, "d");
    frames(10);
    moving->removeFromParentAndCleanup(false);
    frames(100);
    EXPECT_EQ(fired, 0);
    uint64_t back = frame();
    scene->addChild(moving);
    EXPECT_EQ(frameWhen([&] { return fired == 1; }) - back, 20u) << "it counted 10 frames before, 20 after";
}

TEST_F(SchedulerTest, NothingAdvancesWhilePaused) {
    auto node = addNode();
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.5f, "a");
    frames(20);
    director()->pause();
    frames(100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(frame(), 120u) << "frames still count in the background";
    director()->resume();
    EXPECT_EQ(frameWhen([&] { return fired == 1; }), 130u);
}

class SelfRemover : public Node {
public:
    int afterRemoval = 0;
    void vanish() {
        removeFromParent();
        // Still alive: the scheduler holds it until this returns (ASan would flag a use after free).
        afterRemoval = getTag() + 1;
        setPosition(1, 2);
    }
};

TEST_F(SchedulerTest, NodeRemovingItselfInItsOwnCallbackStaysAliveUntilItReturns) {
    int seen = 0;
    {
        auto node = makeRef<SelfRemover>();
        scene->addChild(node);
        node->scheduleOnce(&SelfRemover::vanish, 0.1f);
        node->schedule([&](float) { ++seen; }, "other");
        node->scheduleUpdate();
    }  // the scene holds the only reference now
    EXPECT_EQ(RefCounted::liveObjects(), 2);
    frames(10);
    EXPECT_EQ(RefCounted::liveObjects(), 1) << "the node is gone once its callback returned";
    EXPECT_EQ(seen, 5) << "its other timer ran until then and never after";
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
}

}  // namespace
}  // namespace lumi::test
