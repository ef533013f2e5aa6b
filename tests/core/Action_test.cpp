/*
 * Checks engine actions by stepping a running scene on a simulated 1/60 s clock and reading node
 * state after a known number of frames. A test adds a node, runs an action on it and calls
 * frames() or frameWhen(); expected values are hand-derived from duration x 60. Values at an
 * action's end are mostly compared exactly, values on the way with a tolerance, because landing
 * without rounding drift is part of what is tested. Call-backs capture locals by reference, so the
 * actions must not outlive those locals. The fixture also fails a test that leaves
 * reference-counted objects alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.hpp"
#include "engine/core/Actions.hpp"

namespace lumi::test {
namespace {

using ActionTest = CoreTest;

// Frames are counted from the frame the action was run in; at 1/60 s a 1 s action ends 60 frames later.
TEST_F(ActionTest, IntervalActionsEndInTheFrameTheirDurationIsReached) {
    // doneAfter is the duration x 60 rounded up to a whole frame: 0.1 + 0.2 + 1.87 = 2.17 s is
    // 130.2 frames, so 131. An instant or zero-length action still needs one step, hence 1. A
    // spawn lasts as long as its longest child (1.2 s, 72), and speed 2 halves 1 s to 30 frames.
    struct Row {
        const char* name;
        std::function<Ref<Action>()> make;
        uint64_t doneAfter;
    };
    const std::vector<Row> rows = {
        {"move-to 1 s",
         [] {
             return MoveTo::create(1.0f, {100, 0});
         },
         60},
        {"delay 0.7 s", [] { return DelayTime::create(0.7f); }, 42},
        {"delay 0 s", [] { return DelayTime::create(0.0f); }, 1},
        {"show (instant)", [] { return Show::create(); }, 1},
        {"sequence 0.5 + 0.5", [] { return Sequence::create(DelayTime::create(0.5f), DelayTime::create(0.5f)); },
         60},
        {"sequence 0.1 + 0.2 + 1.87",
         [] {
             return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.2f), DelayTime::create(1.87f));
         },
         131},
        {"spawn 0.3 | 1.2", [] { return Spawn::create(DelayTime::create(0.3f), DelayTime::create(1.2f)); }, 72},
        {"repeat 3 x 0.2", [] { return Repeat::create(DelayTime::create(0.2f), 3); }, 36},
        {"ease of 0.5",
         [] {
             return EaseBackOut::create(MoveBy::create(0.5f, {1, 1}));
         },
         30},
        {"speed 2 of 1 s", [] { return Speed::create(DelayTime::create(1.0f), 2.0f); }, 30},
        {"animate 4 x 0.2", [] { return Animate::create(4, 0.2f, [](Node*, unsigned) {}); }, 48},
    };
    for (const auto& row : rows) {
        auto node = addNode();
        // Moves the frame counter off zero, so a result that forgot to subtract the start frame
        // would not match.
        frames(3);
        uint64_t start = frame();
        node->runAction(row.make());
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u)
            << row.name << ": counts while waiting for its first step";
        // frameWhen() returns 0 if the action never ends; the unsigned subtraction below then
        // wraps to a huge number and the row fails instead of passing by chance.
        uint64_t done = frameWhen([&] { return node->getNumberOfRunningActions() == 0; });
        EXPECT_EQ(done - start, row.doneAfter) << row.name;
        node->removeFromParent();
    }
}

TEST_F(ActionTest, MovesScalesFadesAndJumpsLandExactlyOnTheirEndState) {
    auto node = addNode();
    node->setPosition(-500, 345.00824f);
    node->runAction(MoveTo::create(1.0f, {89.656746f, 345.00824f}));
    frames(30);
    // The way is 89.656746 + 500 = 589.656746 long, and 30 of 60 frames cover half of it. Mid-way
    // values get a tolerance; the end position below must match bit for bit.
    EXPECT_NEAR(node->getPositionX(), -500 + 589.656746f / 2, 1e-3);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(89.656746f, 345.00824f));

    // Jump by (0, 0), height 10, 2 jumps in 1.2 s: top of the first hop a quarter of the way in.
    node->runAction(JumpBy::create(1.2f, {0, 0}, 10, 2));
    // 1.2 s is 72 frames, so each of the two hops takes 36. Frame 18 is the top of the first,
    // frame 36 the landing between them, and frame 72 the end.
    frames(18);
    EXPECT_NEAR(node->getPositionY(), 345.00824f + 10, 1e-3);
    frames(18);
    EXPECT_NEAR(node->getPositionY(), 345.00824f, 1e-3);
    frames(36);
    EXPECT_EQ(node->getPosition(), Vec2(89.656746f, 345.00824f));

    // The four children write different properties, so they can share one node and one time span
    // without overwriting each other.
    node->runAction(Spawn::create(ScaleTo::create(0.5f, 1.0f, 0.37f), RotateTo::create(0.5f, -360),
                                  FadeTo::create(0.5f, 0), TintTo::create(0.5f, 221, 209, 111)));
    frames(30);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 0.37f);
    EXPECT_EQ(node->getRotation(), -360.0f) << "a full turn, no shortest-way wrapping";
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), (Color3B{221, 209, 111}));

    // A zero-length fade sets its value in the next frame: how a tool becomes pickable.
    node->setOpacity(254);
    node->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, 255)));
    // The delay fills 60 frames. After 59 the old opacity must still stand; in frame 60 the delay
    // ends and the zero-length fade runs in that same step.
    frames(59);
    EXPECT_EQ(node->getOpacity(), 254);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 255);
}

// Instant children have no length, so a sequence that picks its current child by elapsed time
// could skip them or run them twice. The layouts put them at the start, at the end, side by side
// and between zero-length delays.
TEST_F(ActionTest, SequenceRunsEveryInstantChildExactlyOnce) {
    struct Row {
        const char* name;
        std::vector<float> layout;  // >= 0: a delay of that length; -1: a call-back
        // Counted from the frame the sequence was run in. With 0.25, call, 0.25, call, 0, call the
        // calls come at frames 15, 30 and 30, so the last is at 30.
        uint64_t lastCallFrame;
    };
    const Row rows[] = {
        {"call-backs only", {-1, -1, -1}, 1},
        {"call-back at the start", {-1, 0.5f}, 1},
        {"zero-length tail", {1.0f, -1, -1}, 60},
        {"call-backs between delays", {0.25f, -1, 0.25f, -1, 0.0f, -1}, 30},
        {"zero delays among call-backs", {0, -1, 0, 0, -1}, 1},
    };
    for (const auto& row : rows) {
        auto node = addNode();
        std::vector<uint64_t> calls;
        ActionList steps;
        size_t expected = 0;
        for (float item : row.layout) {
            if (item < 0) {
                steps.push_back(CallFunc::create([&] { calls.push_back(frame()); }));
                ++expected;
            } else {
                steps.push_back(DelayTime::create(item));
            }
        }
        uint64_t start = frame();
        node->runAction(Sequence::create(steps));
        // Far beyond the longest layout (60 frames), so a call-back that fired again after the end
        // would show up in the count.
        frames(200);
        // This has to be an ASSERT: calls.back() on the next line is undefined for an empty
        // vector.
        ASSERT_EQ(calls.size(), expected) << row.name;
        EXPECT_EQ(calls.back() - start, row.lastCallFrame) << row.name;
        // Takes the node out of the scene before the next row, while the vector that its
        // call-backs write to still exists.
        node->removeFromParent();
    }
}

TEST_F(ActionTest, SequenceEndsAtItsTotalDurationWithEachChildFinished) {
    auto node = addNode();
    std::vector<std::string> events;
    // 0.5 + 0.25 + 0.25 s make 60 frames. The nested sequence starts at frame 30 and its move ends
    // at 45, where the call-back must already see y = 20: a child is brought to its end state
    // before the next one starts.
    node->runAction(Sequence::create(
        MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { events.push_back("a@" + std::to_string(frame())); }),
        Sequence::create(MoveBy::create(0.25f, {0, 20}), CallFuncN::create([&](Node* n) {
                             events.push_back("b@" + std::to_string(frame()) + ":" +
                                              std::to_string(int(n->getPositionY())));
                         })),
        MoveBy::create(0.25f, {5, 5})));
    frames(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"a@30", "b@45:20"}));
    // The sum of the three relative moves: x is 10 + 0 + 5 and y is 0 + 20 + 5.
    EXPECT_EQ(node->getPosition(), Vec2(15, 25));
}

TEST_F(ActionTest, RepeatLandsOnTheEndStateAndRestartsToActionsFromTheCurrentValue) {
    auto node = addNode();
    int hops = 0;
    node->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.2f, {10, 0}), CallFunc::create([&] { ++hops; })), 3));
    // One round is 12 frames, so the hops come at frames 12, 24 and 36. Frame 35 is the last one
    // before the third.
    frames(35);
    EXPECT_EQ(hops, 2);
    frames(1);
    EXPECT_EQ(hops, 3);
    // The relative move adds up over the rounds, 3 x 10, without a rounding error from the
    // restarts.
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A huge count (the hint strokes use 2147483647): still exact, one stroke per second.
    node->setPosition(0, 0);
    // Place takes the node back to the origin at the start of each round; without it the move-to
    // would start at its own target from the second round on and the node would stand still.
    node->runAction(
        Repeat::create(Sequence::create(Place::create({0, 0}), MoveTo::create(1.0f, {0, -30})), 2147483647u));
    // 3030 frames are 50 full strokes and half of the next, so y is half of -30. An error that
    // grew a little with each round would show here.
    frames(60 * 50 + 30);
    EXPECT_NEAR(node->getPositionY(), -15, 1e-3);
    // The stroke is nowhere near its last round and would go on writing the position that the next
    // part sets.
    node->stopAllActions();

    // Forever: a bobbing arrow is at each end on the exact frame.
    node->setPosition(715.63269f, 521.646606f);
    node->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.2f, {740.600403f, 535.670654f}),
                                                           MoveTo::create(0.2f, {715.63269f, 521.646606f}))));
    // Each leg is 0.2 s, 12 frames. Fifty rounds make 1200 frames, and the exact comparison at
    // both ends proves that no time is lost or gained where a round restarts.
    for (int round = 0; round < 50; ++round) {
        frames(12);
        ASSERT_EQ(node->getPosition(), Vec2(740.600403f, 535.670654f)) << "round " << round;
        frames(12);
        ASSERT_EQ(node->getPosition(), Vec2(715.63269f, 521.646606f)) << "round " << round;
    }
}

TEST_F(ActionTest, ToActionStartsFromTheValueAtItsFirstStep) {
    auto node = addNode();
    node->runAction(ScaleTo::create(1.0f, 2.0f));  // still running when the second starts
    frames(30);
    node->runAction(ScaleTo::create(0.5f, 1.0f));
    frames(1);
    float first = 1 + 31.0f / 60;  // where the first action put it in this frame, before the second stepped
    // The first action has the node at 1 + 31/60 = 1.5167 in this frame. The second takes that as
    // its start and goes 1/30 of the way to 1, which gives about 1.4994.
    EXPECT_NEAR(node->getScale(), first + (1 - first) / 30, 1e-4);
    frames(29);
    EXPECT_EQ(node->getScale(), 1.0f) << "both end in frame 60; the later one writes last";

    // A move-to inside a sequence starts when the sequence reaches it, from wherever the node is then.
    node->setPosition(0, 0);
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, {100, 0})));
    frames(10);
    node->setPosition(50, 0);
    // Twenty frames finish the delay and 15 are half of the move. It starts from the 50 set during
    // the delay, so x is 50 + (100 - 50) / 2 = 75; a start taken when the action was run would
    // give 50.
    frames(20 + 15);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);

    // Move-by adds up with another move of the same node.
    node->stopAllActions();
    node->setPosition(0, 0);
    // Both moves add their own share to the position instead of writing an absolute one, so the
    // shorter one can end at frame 30 without undoing or freezing the other.
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 40}));
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    auto node = addNode();
    int calls = 0;
    // Each call builds a new half-second action whose call-back fires at frame 30, so the counter
    // tells how many actions were allowed to finish.
    auto tagged = [&](int tag) {
        auto a = Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }));
        a->setTag(tag);
        return a;
    };
    Action* seven = node->runAction(tagged(7));
    node->runAction(tagged(7));
    node->runAction(tagged(8));
    node->runAction(tagged(9));
    // Two actions carry tag 7; the search returns the one that was run first.
    EXPECT_EQ(node->getActionByTag(7), seven);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    node->stopActionByTag(7);  // the first one only
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_NE(node->getActionByTag(7), seven);
    // Ten frames are short of the 30 the call-backs need, so the actions stopped next are cut off
    // while running and not after their end.
    frames(10);
    node->stopAllActionsByTag(7);
    node->stopAction(node->getActionByTag(8));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    // Of the five actions started up to the next stop, none but the one with tag 9 may count: both
    // sevens and the eight were stopped before frame 30.
    EXPECT_EQ(calls, 1);
    node->runAction(tagged(1));
    node->stopAllActions();
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsOutsideTheRunningScene) {
    auto node = Node::create();
    node->runAction(MoveBy::create(0.5f, {30, 0}));
    // These 100 frames must not count towards the action's time. Once the node joins the scene, 15
    // of its 30 frames bring it to 15; with the waiting time included it would already be at 30.
    frames(100);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene->addChild(node);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
}

// A bare target for the progress actions: it stores the percentage they write through the
// ProgressTarget interface, so the test can read it without any picture.
class Meter : public Node, public ProgressTarget {
public:
    float percent = 0;
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }
};

TEST_F(ActionTest, FrameAnimationAndProgress) {
    auto node = addNode();
    std::vector<std::pair<uint64_t, unsigned>> shown;
    node->runAction(Animate::create(4, 0.2f, [&](Node* target, unsigned i) {
        EXPECT_EQ(target, node.get());
        shown.emplace_back(frame(), i);
    }));
    frames(100);
    // A picture lasts 12 frames. The first is shown in the action's first step and the others when
    // their time begins. The 100 frames run past the end at 48, so the list also shows that no
    // picture is reported twice.
    EXPECT_EQ(shown, (std::vector<std::pair<uint64_t, unsigned>>{{1, 0}, {12, 1}, {24, 2}, {36, 3}}));

    auto meter = makeRef<Meter>();
    scene->addChild(meter);
    // ProgressTo is given no start value and has to read the 50 that the first step left behind.
    meter->runAction(Sequence::create(ProgressFromTo::create(1.0f, 0, 50), ProgressTo::create(1.0f, 100)));
    frames(30);
    EXPECT_NEAR(meter->percent, 25, 1e-3);
    frames(30);
    EXPECT_EQ(meter->percent, 50) << "the second step starts in the same frame, from 50";
    frames(60);
    EXPECT_EQ(meter->percent, 100);
}

TEST_F(ActionTest, EasesFollowThePennerCurves) {
    // expected is worked out by hand from the curve's formula. Exponential in at 0.5 is 2^(10 x
    // (0.5 - 1)) = 1/32, and in-out at 0.25 is half of that. Back in at 0.5 is about -0.088: the
    // back curves leave the range 0 to 1 on purpose.
    struct Row {
        const char* name;
        float (*curve)(float);
        float t, expected;
    };
    const Row rows[] = {
        {"sine in", easing::sineIn, 0.5f, 1 - std::sqrt(0.5f)},
        {"sine out", easing::sineOut, 0.5f, std::sqrt(0.5f)},
        {"sine in-out", easing::sineInOut, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        {"exponential in", easing::exponentialIn, 0.5f, 1.0f / 32},
        {"exponential out", easing::exponentialOut, 0.5f, 1 - 1.0f / 32},
        {"exponential in-out", easing::exponentialInOut, 0.25f, 1.0f / 64},
        {"back in", easing::backIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {"back out", easing::backOut, 0.5f, 1 + 0.25f * (-2.70158f * 0.5f + 1.70158f)},
        {"back in-out", easing::backInOut, 0.5f, 0.5f},
        {"bounce out", easing::bounceOut, 0.5f, 0.765625f},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(row.curve(row.t), row.expected, 1e-5) << row.name;
        // Both ends must be exact, not just near, because an eased action relies on the value at 1
        // to land on its target.
        EXPECT_EQ(row.curve(0), 0.0f) << row.name;
        EXPECT_EQ(row.curve(1), 1.0f) << row.name;
    }
    // Elastic out: 1 + 2^-10t sin((t - p/4) 2pi / p).
    EXPECT_NEAR(easing::elasticOut(0.5f, 0.3f), 1 + 1.0f / 32 * 0.5f, 1e-4);
    // With period 1 the sine's argument is (0.5 - 0.25) x 2pi, a quarter turn, so it is 1 and the
    // whole 1/32 is added. With 0.3 above, the angle comes to 150 degrees past a full turn, whose
    // sine is 0.5.
    EXPECT_NEAR(easing::elasticOut(0.5f, 1.0f), 1 + 1.0f / 32, 1e-5);
    EXPECT_EQ(easing::elasticOut(1, 1.0f), 1.0f);
    // The rate curves are powers: 0.5^2 = 0.25 going in, and 0.25^(1/2) = 0.5 going out.
    EXPECT_NEAR(easing::rateIn(0.5f, 2), 0.25f, 1e-6);
    EXPECT_NEAR(easing::rateOut(0.25f, 2), 0.5f, 1e-6);

    // An eased move overshoots and still ends exactly: a slide-in from the left with a springy arrival.
    auto node = addNode();
    node->setPosition(300 - 1024, 100);
    node->runAction(
        Sequence::create(DelayTime::create(1.0f), EaseElasticOut::create(MoveTo::create(1.3f, {300, 100}), 1.0f)));
    float highest = -1e9f;
    // 1 s of delay and 1.3 s of move are 138 frames. They are stepped one by one because the
    // overshoot past x = 300 is visible only on the way, not in the final position.
    for (int i = 0; i < 138; ++i) {
        frames(1);
        highest = std::max(highest, node->getPositionX());
    }
    EXPECT_GT(highest, 300.0f);
    EXPECT_EQ(node->getPosition(), Vec2(300, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The call-back writes to this field after the node has left its parent, so the node's own memory
// is used at the moment when nothing in the scene holds it any more.
class SelfRemovingNode : public Node {
public:
    int stepsAfter = 0;
};

TEST_F(ActionTest, NodeRemovedByItsOwnActionStaysAliveUntilTheStepReturns) {
    int later = 0;
    {
        // The Ref ends with this block, which leaves the scene as the node's owner. A Ref kept by
        // the test would hide a release that comes too early.
        auto node = makeRef<SelfRemovingNode>();
        scene->addChild(node);
        node->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) {
                                             n->removeFromParent();
                                             static_cast<SelfRemovingNode*>(n)->stepsAfter = n->getTag() + 1;
                                         }),
                                         CallFunc::create([&] { ++later; })));
        // This one ends in the same frame 6 as the first, so the node's list of actions is emptied
        // while a second action is still due in it.
        node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    }
    // Seven actions are the first sequence with its three children and the second with its two.
    EXPECT_EQ(RefCounted::liveObjects(), 9);  // the scene, the node and the seven actions
    frames(6);
    EXPECT_EQ(later, 0) << "removal with cleanup stopped the rest of the sequence";
    EXPECT_EQ(RefCounted::liveObjects(), 1) << "only the scene is left";
}

}  // namespace
}  // namespace lumi::test
