/*
 * Drives the director through scene changes, transitions, input, pausing and shutdown, and checks
 * on which frame each takes effect. Scene requests are only noted when made; the swap happens at
 * the end of the next mainLoop(), so the tests call frames(1) after a request before they look at
 * the running scene. Input layers and a button record what reaches them as strings. Several tests
 * count live reference-counted objects, so they drop their own Refs at chosen points; the order of
 * those resets decides the expected numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/TouchHandler.hpp"
#include "engine/core/TransitionScene.hpp"

namespace lumi::test {
namespace {

using DirectorTest = CoreTest;

// A scene with one input layer that records what reaches it.
class InputLayer : public Layer {
public:
    std::vector<std::string> events;
    void onTouchesBegan(const std::vector<Touch>& t) override { record("began", t); }
    void onTouchesMoved(const std::vector<Touch>& t) override { record("moved", t); }
    void onTouchesEnded(const std::vector<Touch>& t) override { record("ended", t); }
    void onTouchesCancelled(const std::vector<Touch>& t) override { record("cancelled", t); }
    void onKeyBackClicked() override { events.push_back("back"); }

private:
    // Writes one string per call, not per touch, so a test can see which touches arrived together.
    // Each touch is id(x, previous x, start x), cut to whole numbers: touch 2 moving from 500 to
    // 510 gives "moved 2(510,500,500)".
    void record(const char* what, const std::vector<Touch>& touches) {
        std::string e = what;
        for (auto& t : touches)
            e += " " + std::to_string(t.id) + "(" + std::to_string(int(t.location.x)) + "," +
                 std::to_string(int(t.previousLocation.x)) + "," + std::to_string(int(t.startLocation.x)) + ")";
        events.push_back(e);
    }
};

// Holds one Ref to the scene and one to its layer; assigning {} drops both, which the object
// counts below depend on.
struct Screen {
    Ref<Scene> scene;
    Ref<InputLayer> layer;
};

Screen makeScreen(const char* name) {
    Screen s{Scene::create(), makeRef<InputLayer>()};
    s.scene->setName(name);
    // Touch and back-key input are switched on here, one by one; a test that wants a deaf layer
    // makes an InputLayer itself and leaves them alone.
    s.layer->setTouchEnabled(true);
    s.layer->setKeypadEnabled(true);
    s.scene->addChild(s.layer);
    return s;
}

struct HookCall {
    std::string out, in;
    bool push;
    // Lets a whole vector of calls be compared in one EXPECT_EQ, order included.
    bool operator==(const HookCall&) const = default;
};

// Takes a null scene as well, since the hook below allows for having no outgoing one.
std::string nameOf(Scene* s) { return s ? s->getName() : "-"; }

TEST_F(DirectorTest, ReplaceSwapsAtTheEndOfTheFrameAndCleansUpTheOutgoingScene) {
    std::vector<HookCall> hooks;
    director()->setSceneChangeHook([&](Scene* out, Scene* in, bool push) {
        hooks.push_back({nameOf(out), nameOf(in), push});
        // What the game plugs in here: the outgoing scene stops and unsqueezes, the incoming one gets
        // the stored vertical scale.
        if (out) {
            out->stopAllActions();
            out->setScaleY(1);
        }
        in->setScaleY(0.9f);
    });
    scene->setName("A");
    // Ten seconds long, so it is sure to be running still when the scene is replaced; the count of
    // 0 below then comes from the hook's stopAllActions() and not from the action's own end.
    scene->runAction(ScaleTo::create(10, 1, 0.5f));
    int aTimer = 0;
    scene->schedule([&](float) { ++aTimer; }, "tick");

    auto b = makeScreen("B");
    // The hook is called inside this request, so its effects on both scenes can be checked before
    // a single frame has run.
    director()->replaceScene(b.scene);
    EXPECT_EQ(hooks, (std::vector<HookCall>{{"A", "B", false}})) << "the hook runs at the request";
    EXPECT_EQ(b.scene->getScaleY(), 0.9f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director()->getRunningScene(), scene.get()) << "nothing swaps before the frame";

    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b.scene.get());
    EXPECT_TRUE(b.layer->isRunning());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(scene->isScheduled("tick")) << "the replaced scene was cleaned up";
    EXPECT_EQ(aTimer, 1) << "it still ran in the frame of the swap";

    EXPECT_EQ(RefCounted::liveObjects(), 3) << "A (held by this test), B and its layer";
    scene.reset();
    // Drops the test's own hold on B. What stays alive now belongs to the director.
    b = {};
    EXPECT_EQ(RefCounted::liveObjects(), 2) << "A is gone; the director holds B and its layer";
}

TEST_F(DirectorTest, PushCoversAndPopUncoversTheSceneBelow) {
    std::vector<HookCall> hooks;
    director()->setSceneChangeHook([&](Scene* out, Scene* in, bool push) {
        hooks.push_back({nameOf(out), nameOf(in), push});
    });
    scene->setName("A");
    int aTicks = 0;
    scene->schedule([&](float) { ++aTicks; }, "tick");
    // Two ticks here and a third in the frame of the push, because the swap comes after that
    // frame's timers. That makes the 3 expected below.
    frames(2);

    auto b = makeScreen("B");
    director()->pushScene(b.scene);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b.scene.get());
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_TRUE(scene->isScheduled("tick")) << "covered, not cleaned up";
    // Ten frames under cover: a timer that went on running, or that made up for lost time later,
    // would push the count past 3.
    frames(10);
    EXPECT_EQ(aTicks, 3) << "a covered scene's timers wait";

    director()->popScene();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), scene.get());
    EXPECT_EQ(aTicks, 3) << "back in the frame of the swap; ticking again from the next";
    frames(1);
    EXPECT_EQ(aTicks, 4);
    EXPECT_FALSE(b.scene->isRunning());
    director()->popScene();  // nothing under A: ignored
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), scene.get());
    // Two entries for three requests: the pop with nothing underneath does not reach the hook
    // either.
    EXPECT_EQ(hooks, (std::vector<HookCall>{{"A", "B", true}, {"B", "A", false}}));
}

TEST_F(DirectorTest, TransitionRunsBothScenesBlocksInputAndHandsOverWhenFinished) {
    auto a = makeScreen("A");
    director()->replaceScene(a.scene);
    // Drops the fixture's scene so that it cannot add to the object count at the end of the test.
    scene.reset();
    frames(1);
    std::vector<HookCall> hooks;
    // Set only after A is running, so the change to A is not recorded and the list starts with the
    // one under test.
    director()->setSceneChangeHook([&](Scene* out, Scene* in, bool push) {
        hooks.push_back({nameOf(out), nameOf(in), push});
    });

    auto b = makeScreen("B");
    director()->replaceScene(TransitionScene::create(1.0f, b.scene));
    EXPECT_EQ(hooks, (std::vector<HookCall>{{"A", "B", false}})) << "the hook sees the real incoming scene";
    frames(1);  // the transition starts at the end of this frame
    // The transition's time counts from the next frame on, so its 1 s must end exactly 60 frames
    // after this one.
    uint64_t started = frame();
    EXPECT_TRUE(director()->isTransitionRunning());
    EXPECT_TRUE(a.scene->isRunning());
    EXPECT_TRUE(b.scene->isRunning());

    // A complete tap and a back key while both scenes run: neither layer may hear them, or a
    // second tap could start another scene change in the middle of the fade.
    director()->dispatchTouches(TouchPhase::Began, {{1, {10, 10}}});
    director()->dispatchTouches(TouchPhase::Ended, {{1, {10, 10}}});
    director()->dispatchBackKey();
    EXPECT_TRUE(a.layer->events.empty());
    EXPECT_TRUE(b.layer->events.empty());

    uint64_t handedOver = frameWhen([&] { return director()->getRunningScene() == b.scene.get(); });
    EXPECT_EQ(handedOver - started, 60u);
    EXPECT_FALSE(director()->isTransitionRunning());
    EXPECT_FALSE(a.scene->isRunning());
    EXPECT_TRUE(b.scene->isRunning());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    // Input must work again once B has taken over, and the single entry also shows that the
    // earlier key was dropped, not kept for later.
    director()->dispatchBackKey();
    EXPECT_EQ(b.layer->events, (std::vector<std::string>{"back"}));
    a = {};
    frames(1);
    // The two left are B and its layer.
    EXPECT_EQ(RefCounted::liveObjects(), 2) << "the transition and scene A are gone";
}

// A transition that drives itself: the round fade's pattern (a mask shrinks, the scenes swap
// visibility, the mask grows, finish).
class MaskTransition : public TransitionScene {
public:
    static Ref<MaskTransition> create(float t, Ref<Scene> in) {
        auto tr = makeRef<MaskTransition>();
        // Returns null when the base class refuses the duration or scene, so a caller never gets a
        // half-initialised transition.
        return tr->initWithDuration(t, std::move(in)) ? tr : nullptr;
    }
    // Frame in which the visible scene changed; the test compares it with the start frame to check
    // the half-way point.
    uint64_t swappedAt = 0;

protected:
    // Takes over the timing by running a sequence on the mask: half the duration to shrink, the
    // swap, half to grow, then finish(). Without the finish() at the end the director would stay
    // in the transition.
    void startTransition() override {
        // The incoming scene already runs at this point, so it has to be hidden or it would show
        // before the mask has closed.
        getInScene()->setVisible(false);
        auto mask = Node::create();
        mask->setScale(17);
        addChild(mask, 2);
        float half = getDuration() / 2;
        // The call-backs capture a plain this and not a Ref. The transition owns the mask, and the
        // mask its action, so a Ref back to the transition would close a cycle.
        mask->runAction(Sequence::create(ScaleTo::create(half, 1.0f), CallFunc::create([this] {
                                             getOutScene()->setVisible(false);
                                             getInScene()->setVisible(true);
                                             swappedAt = Director::getInstance()->getFrameCount();
                                         }),
                                         ScaleTo::create(half, 17.0f), CallFunc::create([this] { finish(); })));
    }
};

TEST_F(DirectorTest, SubclassDrivesTheTransitionAndCallsFinish) {
    auto b = makeScreen("B");
    auto tr = MaskTransition::create(1.0f, b.scene);
    director()->replaceScene(tr);
    frames(1);
    uint64_t started = frame();
    EXPECT_FALSE(b.scene->isVisible());
    uint64_t done = frameWhen([&] { return director()->getRunningScene() == b.scene.get(); });
    // Half of 1 s is 30 frames for the swap, and the second half ends at 60. No frame is lost
    // between the steps of the sequence.
    EXPECT_EQ(tr->swappedAt - started, 30u);
    EXPECT_EQ(done - started, 60u);
    EXPECT_TRUE(b.scene->isVisible());
    // The outgoing scene stays hidden after the hand-over; nothing in the transition makes it
    // visible again.
    EXPECT_FALSE(scene->isVisible());
    // The one child is the mask: neither scene is added to the transition as a child, although it
    // runs both. The test's own Ref keeps the transition readable after it is done.
    EXPECT_EQ(tr->getChildrenCount(), 1u);
}

// A node that is its own touch handler. By returning true from onTouchBegan() it claims the touch,
// and the later moves and the end of that touch then come to it, wherever the finger goes, and not
// to the layers.
class Button : public Node, public TouchHandler {
public:
    std::vector<std::string> events;
    bool enabled = true;
    TouchHandler* getTouchHandler() override { return this; }
    bool isTouchHandlerEnabled() const override { return enabled; }
    bool onTouchBegan(const Touch& t) override {
        // Hit test in the node's bounding box. A miss returns false, claims nothing and records
        // nothing, which leaves the touch to the layers.
        bool hit = getBoundingBox().containsPoint(t.getLocation());
        if (hit) events.push_back("began " + std::to_string(t.id));
        return hit;
    }
    void onTouchMoved(const Touch& t) override { events.push_back("moved " + std::to_string(t.id)); }
    void onTouchEnded(const Touch& t) override { events.push_back("ended " + std::to_string(t.id)); }
};

TEST_F(DirectorTest, ClaimedTouchesGoToTheirHandlerAndTheRestToLayersAsSets) {
    auto s = makeScreen("S");
    auto button = makeRef<Button>();
    button->setContentSize({100, 100});
    button->setPosition(0, 0);
    s.layer->addChild(button);
    auto quiet = makeRef<InputLayer>();  // touch stays off
    s.scene->addChild(quiet);
    director()->replaceScene(s.scene);
    frames(1);

    // Two fingers in one call: touch 1 hits the button and is claimed, touch 2 misses it. The set
    // must be split, so the layer sees touch 2 alone.
    director()->dispatchTouches(TouchPhase::Began, {{1, {50, 50}}, {2, {500, 500}}});
    director()->dispatchTouches(TouchPhase::Moved, {{1, {60, 50}}, {2, {510, 500}}});
    // Touch 2 moves on its own. Its previous location must now be 510, from its last move, while
    // the start stays at 500; the button gets no second "moved".
    director()->dispatchTouches(TouchPhase::Moved, {{2, {530, 500}}});
    director()->dispatchTouches(TouchPhase::Ended, {{1, {70, 50}}, {2, {540, 500}}});
    EXPECT_EQ(button->events, (std::vector<std::string>{"began 1", "moved 1", "ended 1"}));
    // Each layer touch shows location, previous location and start location.
    EXPECT_EQ(s.layer->events, (std::vector<std::string>{"began 2(500,500,500)", "moved 2(510,500,500)",
                                                         "moved 2(530,510,500)", "ended 2(540,530,500)"}));
    EXPECT_TRUE(quiet->events.empty());

    // A disabled handler claims nothing; the touch reaches the layer.
    button->enabled = false;
    // The same point that the button claimed before, so the only difference is that it is now
    // disabled.
    director()->dispatchTouches(TouchPhase::Began, {{3, {50, 50}}});
    EXPECT_EQ(s.layer->events.back(), "began 3(50,50,50)");
    // A hidden handler is skipped as well.
    button->enabled = true;
    button->setVisible(false);
    director()->dispatchTouches(TouchPhase::Began, {{4, {50, 50}}});
    EXPECT_EQ(s.layer->events.back(), "began 4(50,50,50)");

    // Input switched off: nothing arrives; the back key reaches only layers that switched it on.
    s.layer->setTouchEnabled(false);
    // Touch 3 began on this layer, yet its end is not delivered once touch is off. The last event
    // is therefore still the one of touch 4.
    director()->dispatchTouches(TouchPhase::Ended, {{3, {50, 50}}});
    EXPECT_EQ(s.layer->events.back(), "began 4(50,50,50)");
    quiet->setKeypadEnabled(false);
    // Touch and back key are separate switches: this layer has touch off but the key still on, so
    // it gets the event.
    director()->dispatchBackKey();
    EXPECT_EQ(s.layer->events.back(), "back");
    EXPECT_TRUE(quiet->events.empty());
}

TEST_F(DirectorTest, LayerReplacingItsSceneFromATouchKeepsRunningUntilItReturns) {
    // Static because a local class cannot use the enclosing function's ordinary locals. It is also
    // cleared at the start, since its contents would survive a repeated run in the same process.
    static std::vector<std::string> seen;
    seen.clear();
    class Leaver : public InputLayer {
    public:
        void onTouchesEnded(const std::vector<Touch>&) override {
            Director::getInstance()->replaceScene(Scene::create());
            removeFromParent();  // the director holds the layer for the call
            setTouchEnabled(false);
            // Reads a member after the layer has left its parent. With the test's Refs gone, this
            // works only as long as something holds the layer until the call-back returns.
            seen.push_back("left with tag " + std::to_string(getTag()));
        }
    };
    auto s = Scene::create();
    s->setName("S");
    auto leaver = makeRef<Leaver>();
    leaver->setTouchEnabled(true);
    leaver->setTag(5);
    s->addChild(leaver);
    director()->replaceScene(s);
    scene.reset();
    frames(1);
    // From here the scene is the layer's owner, and the director the scene's. If the test kept
    // these Refs, the layer could not die early and the test would prove nothing.
    leaver.reset();
    s.reset();
    director()->dispatchTouches(TouchPhase::Began, {{1, {1, 1}}});
    director()->dispatchTouches(TouchPhase::Ended, {{1, {1, 1}}});
    EXPECT_EQ(seen, (std::vector<std::string>{"left with tag 5"}));
    EXPECT_TRUE(director()->isSceneChangePending());
    // The two are the old scene, still running, and the new one waiting for the swap.
    EXPECT_EQ(RefCounted::liveObjects(), 2) << "the layer is gone; the old scene runs to the end of the frame";
    frames(1);
    EXPECT_NE(director()->getRunningScene()->getName(), "S");
    EXPECT_EQ(RefCounted::liveObjects(), 1) << "the old scene is gone after the swap";
}

TEST_F(DirectorTest, PauseStopsTimersAndActionsButNotTheClock) {
    auto node = addNode();
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(30);
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    // Paused frames still go through mainLoop(): 30 + 30 frames give a total time of 1.0 s and a
    // count of 60, while the node stays at the 30 units of its first half second.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(director()->getTotalTime(), 1.0, 1e-6);
    EXPECT_EQ(director()->getFrameCount(), 60u);
    director()->resume();
    // The action goes on from where it stopped and needs just its other 30 frames; a jump over the
    // paused time would have ended it too early.
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(DirectorTest, NothingLeaksAfterAReplacedSceneAndEnd) {
    // Reference cycles through call-backs (an action and a timer holding their own node) are broken by
    // the cleanup of the replaced scene and by end().
    auto build = [](const char* name) {
        auto s = makeScreen(name);
        for (int i = 0; i < 5; ++i) {
            auto n = Node::create();
            s.layer->addChild(n, i);
            // Captured by value below, this Ref closes a cycle: the node owns the action, the
            // action its call-back, and the call-back the node. The timer makes a second one.
            // Counting alone can never free them; the actions and timers have to be removed.
            Ref<Node> self = n;
            n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([self] {
                                                                    self->setRotation(self->getRotation() + 1);
                                                                }))));
            n->schedule([self](float) { self->setTag(self->getTag() + 1); }, 0.05f, "spin");
            auto child = Node::create();
            n->addChild(child);
        }
        return s.scene;
    };
    director()->replaceScene(build("A"));
    frames(20);
    director()->pushScene(build("B"));
    frames(20);
    // Half a second is 30 frames and only 10 are run, so end() comes in the middle of the
    // transition, with both of its scenes running and A still covered on the stack.
    director()->replaceScene(TransitionScene::create(0.5f, build("C")));
    frames(10);
    // This scene never runs, so no scene change will ever clean it up, and its cycles have to be
    // broken on the way through the deferred release.
    director()->deferRelease(build("D"));  // never shown
    frames(1);
    // Makes sure that there is something to free. One built scene alone has 32 objects: the scene,
    // its layer, five nodes, five children and 5 x 4 actions.
    EXPECT_GT(RefCounted::liveObjects(), 20);
    // Must come before the count: the fixture's Ref would keep its scene alive through end(). The
    // fixture resets it and calls end() once more afterwards, so both have to stand being
    // repeated.
    scene.reset();
    director()->end();
    EXPECT_EQ(RefCounted::liveObjects(), 0);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // The clock starts over as well, which lets other tests compare absolute frame numbers.
    EXPECT_EQ(director()->getFrameCount(), 0u);
}

}  // namespace
}  // namespace lumi::test
