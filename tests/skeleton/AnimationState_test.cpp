/*
 * Plays the fixture's animations through an AnimationState on a simulated clock and checks the
 * pose, queue, mixes and events against values worked out by hand. Hero ties one skeleton and one
 * state to skeleton data that may be shared, and its step advances the state, writes the pose and
 * then derives the world transforms, in that order. Most numbers rest on two animations: Idle
 * lasts 1 s, Lipsing 0.5 s. Both key the arm, while only Idle moves the root and only Lipsing
 * changes the mouth, the body colour and the draw order.
 */
#include "engine/skeleton/AnimationState.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixture.hpp"
#include "engine/skeleton/Skeleton.hpp"

namespace lumi {
namespace {

constexpr float kFrame = 1.0f / 60;

// One posed instance of the fixture, stepped on a simulated clock.
struct Hero {
    // Without an argument the hero loads data of its own; passing a Ref lets several heroes share
    // one. Data, skeleton and state each keep a reference, which is the count of three per hero
    // that the test on shared data relies on.
    explicit Hero(Ref<SkeletonData> shared = test::loadHero()) : data(shared), skeleton(shared), state(shared) {}
    // The pose is written from the time just advanced, and world transforms are derived from that
    // pose. In another order the checks would see the frame before.
    void step(float dt) {
        state.update(dt);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
    }
    // Frame by frame, as the running game does.
    void run(float seconds) {
        // Rounds because seconds / kFrame may fall just under a whole number, and cutting it off
        // would lose a frame. For example, 0.45 s gives 27 frames.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) step(kFrame);
    }
    // Bones are reached by their index in the fixture, root first and arm second, so reordering
    // them there would break these helpers.
    Bone& arm() { return skeleton.bones()[1]; }
    Bone& root() { return skeleton.bones()[0]; }
    // The result is dereferenced unchecked, so the name has to be a slot of the fixture.
    Slot& slot(const char* name) { return *skeleton.findSlot(name); }
    // An empty string means the slot shows nothing, which keeps the comparisons free of null
    // checks.
    std::string attachmentOf(const char* slotName) {
        const Attachment* a = slot(slotName).attachment;
        return a ? a->name : "";
    }
    std::string current(int track) {
        TrackEntry* e = state.getCurrent(track);
        return e ? e->animationName() : "";
    }

    Ref<SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
};

TEST(AnimationState, PoseAfterSecondsFollowsLinearSteppedAndBezierKeys) {
    // Idle: arm rotates 0 -> 90 linearly over 1 s; root translates stepped to (10, 20) at 0.5 s;
    // arm scales 1 -> (2, 3) on a Bezier whose progress is p^3; arm shears 0 -> 10 linearly.
    struct Row {
        float t, rotation, rootX, rootY, scaleX, scaleY, shearX;
    } rows[] = {
        {0.0f, 0, 0, 0, 1, 1, 0},
        {0.25f, 22.5f, 0, 0, 1.015625f, 1.03125f, 2.5f},
        {0.5f, 45, 10, 20, 1.125f, 1.25f, 5},
        {0.75f, 67.5f, 10, 20, 1.421875f, 1.84375f, 7.5f},
        {1.0f, 90, 10, 20, 2, 3, 10},
        {1.5f, 90, 10, 20, 2, 3, 10},  // not looping: holds the last frame
    };
    // A fresh hero per row makes r.t the absolute time, reached in one step. At 0.25 s the Bezier
    // progress is 0.25^3 = 0.015625, so scaleX is 1 + 0.015625 and scaleY is 1 + 2 x 0.015625 =
    // 1.03125.
    for (const auto& r : rows) {
        Hero h;
        ASSERT_TRUE(h.state.setAnimation(0, "Idle", false));
        h.step(r.t);
        EXPECT_NEAR(h.arm().rotation, r.rotation, 1e-3) << "t=" << r.t;
        EXPECT_NEAR(h.root().x, r.rootX, 1e-4) << "t=" << r.t;
        EXPECT_NEAR(h.root().y, r.rootY, 1e-4) << "t=" << r.t;
        EXPECT_NEAR(h.arm().scaleX, r.scaleX, 1e-4) << "t=" << r.t;
        EXPECT_NEAR(h.arm().scaleY, r.scaleY, 1e-4) << "t=" << r.t;
        EXPECT_NEAR(h.arm().shearX, r.shearX, 1e-4) << "t=" << r.t;
    }
}

TEST(AnimationState, FrameByFrameMatchesOneBigStepAndDrivesWorldTransforms) {
    Hero h;
    h.state.setAnimation(0, "Idle", false);
    // Thirty frames have to reach the same pose as the single 0.5 s step above. The root's stepped
    // key lies right at 0.5 s, so the summed frame times must arrive there for the root to have
    // moved.
    h.run(0.5f);
    EXPECT_NEAR(h.arm().rotation, 45, 1e-3);
    // Root moved to (10, 20); the arm sits 10 along it, turned 45 plus 5 of shear on its x axis.
    EXPECT_NEAR(h.arm().worldPosition().x, 20, 1e-4);
    EXPECT_NEAR(h.arm().worldPosition().y, 20, 1e-4);
    EXPECT_NEAR(h.arm().worldRotationX(), 50, 1e-3);
}

TEST(AnimationState, SlotTimelinesAttachmentColourAndDrawOrder) {
    struct Row {
        // The expected colours are the fraction of 0.5 s that has passed: at 0.1 s a fifth of the
        // way, so grey is 1 - 0.2 = 0.8 and alpha has covered a fifth of the distance from 1 to
        // 128/255. The numbers in order are slot indices in drawing sequence.
        float t;
        const char* mouth;
        float bodyGrey, bodyAlpha;
        std::vector<int> order;
    } rows[] = {
        // Body colour runs from white to 00000080 over the 0.5 s.
        {0.1f, "mouth_open", 0.8f, 1 - (1 - 128 / 255.0f) * 0.2f, {1, 2, 0, 3}},
        {0.3f, "mouth_closed", 0.4f, 1 - (1 - 128 / 255.0f) * 0.6f, {1, 2, 0, 3}},
        {0.45f, "mouth_closed", 0.1f, 1 - (1 - 128 / 255.0f) * 0.9f, {0, 1, 2, 3}},  // second key: setup order
    };
    for (const auto& r : rows) {
        Hero h;
        h.state.setAnimation(0, "Lipsing", false);
        h.step(r.t);
        EXPECT_EQ(h.attachmentOf("mouth"), r.mouth) << "t=" << r.t;
        EXPECT_NEAR(h.slot("body").color.r, r.bodyGrey, 1e-4) << "t=" << r.t;
        EXPECT_NEAR(h.slot("body").color.a, r.bodyAlpha, 1e-4) << "t=" << r.t;
        EXPECT_EQ(h.skeleton.drawOrder(), r.order) << "t=" << r.t;
    }
}

// Looping wraps only the animation time: after 2.25 s of a 1 s loop it is 0.25 s, which puts the
// arm at 22.5 degrees, while the track time runs on to 2.25 s.
TEST(AnimationState, LoopingWrapsAndNonLoopingHolds) {
    Hero looping, once;
    looping.state.setAnimation(0, "Idle", true);
    once.state.setAnimation(0, "Idle", false);
    looping.step(2.25f);
    once.step(2.25f);
    EXPECT_NEAR(looping.arm().rotation, 22.5f, 1e-3);
    EXPECT_NEAR(looping.state.getCurrent(0)->animationTime(), 0.25f, 1e-4);
    EXPECT_NEAR(looping.state.getCurrent(0)->trackTime(), 2.25f, 1e-4);
    EXPECT_NEAR(once.arm().rotation, 90, 1e-3);
    EXPECT_TRUE(once.state.getCurrent(0)->isComplete());
    // A finished non-looping entry stays current, with nothing queued.
    EXPECT_EQ(once.current(0), "Idle");
    EXPECT_FALSE(once.state.getCurrent(0)->hasNext());
}

TEST(AnimationState, QueuedEntryStartsWhenThePreviousEnds) {
    Hero h;
    TrackEntry* lips = h.state.setAnimation(1, "Lipsing", false);
    ASSERT_TRUE(lips);
    EXPECT_FALSE(lips->hasNext());
    // A delay of 0 asks for the end of the previous entry and is resolved at once, so the entry
    // reports the real start, 0.5 s, before anything has played.
    TrackEntry* idle = h.state.addAnimation(1, "Idle", false, 0);
    ASSERT_TRUE(idle);
    EXPECT_EQ(lips->next(), idle);
    EXPECT_FLOAT_EQ(idle->delay(), 0.5f);  // Lipsing lasts 0.5 s

    h.run(0.45f);
    EXPECT_EQ(h.current(1), "Lipsing");
    EXPECT_TRUE(h.state.getCurrent(1)->hasNext());
    // Brings the total to 0.55 s. The switch falls due at 0.5 s, and the 0.05 s beyond it go to
    // Idle, so a chain of entries doesn't drift by the length of its frames.
    h.run(0.1f);
    EXPECT_EQ(h.current(1), "Idle");
    EXPECT_FALSE(h.state.getCurrent(1)->hasNext());
    EXPECT_NEAR(h.state.getCurrent(1)->trackTime(), 0.05f, 1e-3);  // the step's remainder is kept
}

TEST(AnimationState, QueueDelays) {
    struct Case {
        const char* name;
        bool firstLoops;
        float playedBefore;  // seconds of the first entry before queueing
        float defaultMix;
        float delay;
        float expectedDelay;
    } cases[] = {
        {"after a non-looping entry", false, 0, 0, 0, 0.5f},
        {"positive delay counts from the previous start", false, 0, 0, 0.2f, 0.2f},
        {"negative delay starts that much earlier", false, 0, 0, -0.1f, 0.4f},
        {"mix is taken off so it ends with the previous", false, 0, 0.2f, 0, 0.3f},
        {"after a finished entry: at once", false, 0.8f, 0, 0, 0.8f},
        {"after a looping entry: at the end of the current loop", true, 1.3f, 0, 0, 1.5f},
    };
    for (const auto& c : cases) {
        Hero h;
        h.state.setDefaultMix(c.defaultMix);
        h.state.setAnimation(1, "Lipsing", c.firstLoops);
        if (c.playedBefore > 0) h.step(c.playedBefore);
        TrackEntry* e = h.state.addAnimation(1, "Idle", false, c.delay);
        ASSERT_TRUE(e) << c.name;
        EXPECT_NEAR(e->delay(), c.expectedDelay, 1e-4) << c.name;
        EXPECT_NEAR(e->mixDuration(), c.defaultMix, 1e-6) << c.name;
    }
}

// Queued at 1.3 s of a 1 s loop, Lipsing is due at 2 s. The two steps stop at 1.99 s and 2.01 s,
// just before and just after it.
TEST(AnimationState, QueueOnALoopingTrackStartsAtTheLoopEnd) {
    Hero h;
    h.state.setAnimation(1, "Idle", true);
    h.step(1.3f);
    h.state.addAnimation(1, "Lipsing", false, 0);
    h.step(0.69f);
    EXPECT_EQ(h.current(1), "Idle");
    h.step(0.02f);
    EXPECT_EQ(h.current(1), "Lipsing");
    EXPECT_NEAR(h.state.getCurrent(1)->trackTime(), 0.01f, 1e-4);
}

// An entry added to an empty track becomes the current one immediately, even while its delay is
// still running. Callers therefore can't read a non-null getCurrent as a sign that something is
// already playing.
TEST(AnimationState, AddOnAnEmptyTrackPlaysAtOnceOrAfterItsDelay) {
    Hero h;
    TrackEntry* now = h.state.addAnimation(2, "Idle", false, 0);
    ASSERT_EQ(h.state.getCurrent(2), now);
    h.step(0.5f);
    EXPECT_NEAR(h.arm().rotation, 45, 1e-3);

    Hero later;
    later.state.addAnimation(2, "Idle", false, 0.3f);
    later.step(0.2f);
    EXPECT_NEAR(later.arm().rotation, 0, 1e-6);  // still waiting: nothing applied
    EXPECT_FLOAT_EQ(later.state.getCurrent(2)->trackTime(), 0);
    // The clock is now at 0.8 s; less the 0.3 s of delay, that leaves 0.5 s of Idle and the arm at
    // 45 degrees.
    later.step(0.6f);
    EXPECT_NEAR(later.state.getCurrent(2)->trackTime(), 0.5f, 1e-4);
    EXPECT_NEAR(later.arm().rotation, 45, 1e-3);
}

// The characters' idle filler: when the talking track has no follow-up queued, queue a round.
void idleFiller(AnimationState& state) {
    // On an empty track the first added entry becomes current and the rest queue behind it.
    // Otherwise the round joins the queue only once the last entry is playing, so calling this in
    // each frame doesn't make the queue grow.
    TrackEntry* e = state.getCurrent(1);
    if (e && e->hasNext()) return;
    for (const char* name : {"Idle", "Idle", "Idle", "Lipsing"}) state.addAnimation(1, name, false, 0);
}

TEST(AnimationState, IdleFillerQueuesOnlyWhenNothingIsPending) {
    Hero h;
    std::vector<std::pair<std::string, float>> starts;
    float clock = 0;
    // Start times are stamped with the test's own clock, which moves on before the step. A start
    // is thus noted at the end of its frame, up to one frame late, which is why the comparison
    // below allows slightly more than kFrame.
    h.state.setListener([&](TrackEntry& e, TrackEvent ev) {
        if (ev == TrackEvent::Start) starts.emplace_back(e.animationName(), clock);
    });
    h.state.setAnimation(1, "Lipsing", false);
    for (int frame = 0; frame < 60 * 8; ++frame) {
        idleFiller(h.state);
        idleFiller(h.state);  // called again while the round is pending: adds nothing
        clock += kFrame;
        h.step(kFrame);
        int queued = 0;
        for (TrackEntry* e = h.state.getCurrent(1)->next(); e; e = e->next()) ++queued;
        // A round holds four entries, so a fifth waiting one would mean the filler had queued on
        // top of a pending round.
        ASSERT_LE(queued, 4) << "frame " << frame;
    }
    // Lipsing 0.5 s, then Idle x3 at 1 s each, then the next round begins.
    std::vector<std::pair<std::string, float>> expected = {
        {"Lipsing", 0}, {"Idle", 0.5f}, {"Idle", 1.5f}, {"Idle", 2.5f},    {"Lipsing", 3.5f},
        {"Idle", 4.0f}, {"Idle", 5.0f}, {"Idle", 6.0f}, {"Lipsing", 7.0f}, {"Idle", 7.5f},
    };
    ASSERT_EQ(starts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(starts[i].first, expected[i].first) << i;
        EXPECT_NEAR(starts[i].second, expected[i].second, kFrame * 1.01f) << i;
    }
}

// The queued entries bear the same name as the replacement, so the name after 3 s alone wouldn't
// show that they are gone; the hasNext check does.
TEST(AnimationState, SetAnimationDropsTheQueue) {
    Hero h;
    h.state.setAnimation(1, "Lipsing", false);
    h.state.addAnimation(1, "Idle", false, 0);
    h.state.addAnimation(1, "Idle", false, 0);
    h.step(0.1f);
    h.state.setAnimation(1, "Idle", true);
    EXPECT_FALSE(h.state.getCurrent(1)->hasNext());
    h.run(3);
    EXPECT_EQ(h.current(1), "Idle");
}

TEST(AnimationState, MixingCrossFadesAndReturnsUnkeyedPropertiesToSetup) {
    Hero h;
    ASSERT_TRUE(h.state.setMix("Idle", "Lipsing", 0.4f));
    h.state.setAnimation(0, "Idle", false);
    h.step(0.5f);
    TrackEntry* lips = h.state.setAnimation(0, "Lipsing", false);
    ASSERT_TRUE(lips);
    EXPECT_FLOAT_EQ(lips->mixDuration(), 0.4f);
    // Idle has reached 54 degrees and Lipsing holds the arm at -30, so a quarter of the mix gives
    // 54 - 84 x 0.25 = 33. The root, at (10, 20) from Idle, keeps three quarters of that: (7.5,
    // 15).
    h.step(0.1f);  // a quarter of the mix; Idle plays on underneath at 0.6 s
    ASSERT_TRUE(lips->mixingFrom());
    EXPECT_NEAR(h.arm().rotation, 54 + (-30 - 54) * 0.25f, 1e-3);
    EXPECT_NEAR(h.root().x, 10 * 0.75f, 1e-4);  // only Idle keys the root: fades back to setup
    EXPECT_NEAR(h.root().y, 20 * 0.75f, 1e-4);
    EXPECT_EQ(h.attachmentOf("mouth"), "mouth_open");  // discrete keys of the new entry apply at once
    h.step(0.3f);                                      // mix complete
    EXPECT_NEAR(h.arm().rotation, -30, 1e-3);
    EXPECT_NEAR(h.root().x, 0, 1e-4);
    EXPECT_NEAR(h.arm().scaleX, 1, 1e-4);
    // The pose is already Lipsing's alone, but the link to the old entry is expected to be gone
    // only after a further step.
    h.step(kFrame);
    EXPECT_EQ(lips->mixingFrom(), nullptr);
}

// A mix belongs to an ordered pair: setting Idle to Lipsing leaves the way back on the default. A
// name the data doesn't know is refused with false.
TEST(AnimationState, MixDurationsPerPairElseDefault) {
    Hero h;
    h.state.setDefaultMix(0.1f);
    h.state.setMix("Idle", "Lipsing", 0.3f);
    EXPECT_FALSE(h.state.setMix("Idle", "Nope", 1));
    const Animation* idle = h.data->findAnimation("Idle");
    const Animation* lips = h.data->findAnimation("Lipsing");
    EXPECT_FLOAT_EQ(h.state.getMix(idle, lips), 0.3f);
    EXPECT_FLOAT_EQ(h.state.getMix(lips, idle), 0.1f);
    h.state.setAnimation(0, "Lipsing", false);
    h.step(kFrame);
    EXPECT_FLOAT_EQ(h.state.setAnimation(0, "Idle", false)->mixDuration(), 0.1f);
}

// No mix is set, so Idle takes over at once. It keys neither mouth, colour nor draw order, and
// these would stay as Lipsing left them if the state didn't put them back.
TEST(AnimationState, ACutResetsWhatOnlyTheOldEntryKeyed) {
    Hero h;
    h.state.setAnimation(0, "Lipsing", false);
    h.step(0.1f);
    EXPECT_EQ(h.attachmentOf("mouth"), "mouth_open");
    EXPECT_NE(h.skeleton.drawOrder(), (std::vector<int>{0, 1, 2, 3}));
    h.state.setAnimation(0, "Idle", false);
    h.step(kFrame);
    EXPECT_EQ(h.attachmentOf("mouth"), "mouth_closed");
    EXPECT_FLOAT_EQ(h.slot("body").color.r, 1);
    EXPECT_EQ(h.skeleton.drawOrder(), (std::vector<int>{0, 1, 2, 3}));
}

// The raw difference from 170 to -170 is -340 degrees, but the shorter turn is +20. Half of a 1 s
// mix then lies at 180, whereas mixing the raw numbers would give 0.
TEST(AnimationState, RotationMixesTakeTheShorterTurn) {
    const char* json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"animations":{
        "left":{"bones":{"root":{"rotate":[{"angle":170}]}}},
        "right":{"bones":{"root":{"rotate":[{"angle":-170}]}}}}})";
    Ref<SkeletonData> data = SkeletonJson::parse(json, nullptr);
    ASSERT_TRUE(data);
    for (auto [from, to] : {std::pair{"left", "right"}, std::pair{"right", "left"}}) {
        Hero h(data);
        h.state.setDefaultMix(1);
        h.state.setAnimation(0, from, true);
        h.step(kFrame);
        h.state.setAnimation(0, to, true);
        h.step(0.5f);
        // The result may come out as 180 or -180 depending on the direction; adding 360 before the
        // remainder maps both to 180.
        float r = std::fmod(h.root().rotation + 360.0f, 360.0f);
        EXPECT_NEAR(r, 180, 1e-3) << from;  // through 180, not back through 0
    }
}

// Lower tracks are overridden only where a higher one has keys: at 0.5 s Idle alone would turn the
// arm to 45, yet it shows Lipsing's -30, while the root keeps Idle's position.
TEST(AnimationState, HigherTracksOverrideLowerOnes) {
    Hero h;
    h.state.setAnimation(0, "Idle", true);
    h.state.setAnimation(1, "Lipsing", true);
    h.step(0.5f);
    EXPECT_NEAR(h.arm().rotation, -30, 1e-3);  // both key the arm: track 1 wins
    EXPECT_NEAR(h.root().x, 10, 1e-4);         // only track 0 keys the root
    EXPECT_EQ(h.state.trackCount(), 2);
}

TEST(AnimationState, ClearTracksLeavesThePoseAndSetupPoseResetsIt) {
    Hero h;
    h.state.setAnimation(0, "Idle", false);
    h.state.setAnimation(1, "Lipsing", false);
    h.step(0.1f);
    h.state.clearTrack(1);
    EXPECT_EQ(h.state.getCurrent(1), nullptr);
    EXPECT_EQ(h.current(0), "Idle");
    h.state.clearTracks();
    EXPECT_EQ(h.state.getCurrent(0), nullptr);
    EXPECT_EQ(h.state.trackCount(), 0);
    // With no tracks left, a step must not touch the pose. Stopping an animation therefore freezes
    // the figure until someone resets it.
    h.step(0.5f);
    EXPECT_NEAR(h.arm().rotation, -30, 1e-3);  // as last posed
    EXPECT_EQ(h.attachmentOf("mouth"), "mouth_open");

    h.skeleton.setToSetupPose();
    // The reset changes the local values; the world position checked at the end is derived from
    // them and has to be recomputed first.
    h.skeleton.updateWorldTransform();
    EXPECT_FLOAT_EQ(h.arm().rotation, 0);
    EXPECT_FLOAT_EQ(h.arm().x, 10);
    EXPECT_EQ(h.attachmentOf("mouth"), "mouth_closed");
    EXPECT_FLOAT_EQ(h.slot("body").color.a, 1);
    EXPECT_EQ(h.skeleton.drawOrder(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NEAR(h.arm().worldPosition().x, 10, 1e-5);
}

// The state's scale and the entry's scale multiply. The first step gives 0.25 x 2 = 0.5 s, the
// second adds 0.25 s, and a state scale of 0 stops the time without removing the entry.
TEST(AnimationState, TimeScales) {
    Hero h;
    h.state.setTimeScale(2);
    h.state.setAnimation(0, "Idle", false);
    h.step(0.25f);
    EXPECT_NEAR(h.arm().rotation, 45, 1e-3);
    h.state.getCurrent(0)->setTimeScale(0.5f);
    h.step(0.25f);  // 0.25 x 2 x 0.5 more
    EXPECT_NEAR(h.state.getCurrent(0)->trackTime(), 0.75f, 1e-4);
    h.state.setTimeScale(0);
    h.step(1);
    EXPECT_NEAR(h.state.getCurrent(0)->trackTime(), 0.75f, 1e-4);
}

TEST(AnimationState, InstancesOnSharedDataStayIndependent) {
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data);
    // The count already includes the test's own reference, so only the difference is compared. The
    // inner block destroys both heroes, after which the count has to fall back to this value.
    int before = data->refCount();
    {
        Hero a(data), b(data);
        EXPECT_EQ(data->refCount(), before + 6);  // each: Hero, its skeleton and its state
        a.state.setAnimation(1, "Idle", true);
        b.state.setAnimation(1, "Lipsing", true);
        a.run(0.5f);
        b.run(0.3f);
        EXPECT_NEAR(a.arm().rotation, 45, 1e-3);
        EXPECT_NEAR(b.arm().rotation, -30, 1e-3);
        EXPECT_EQ(a.attachmentOf("mouth"), "mouth_closed");
        EXPECT_EQ(b.attachmentOf("mouth"), "mouth_closed");
        EXPECT_EQ(a.current(1), "Idle");
        EXPECT_EQ(b.current(1), "Lipsing");
        // Resetting one hero writes to its own skeleton only; a pose kept in the shared data would
        // pull the other's arm back to 0 as well.
        b.skeleton.setToSetupPose();
        EXPECT_NEAR(a.arm().rotation, 45, 1e-3);
    }
    EXPECT_EQ(data->refCount(), before);
}

TEST(AnimationState, EventsArriveInOrder) {
    Hero h;
    std::vector<std::string> log;
    h.state.setListener([&](TrackEntry& e, TrackEvent ev) {
        const char* kind = ev == TrackEvent::Start ? "start" : ev == TrackEvent::Complete ? "complete" : "end";
        log.push_back(e.animationName() + " " + kind);
    });
    h.state.setAnimation(0, "Lipsing", false);
    h.state.addAnimation(0, "Idle", true, 0);
    h.run(2.6f);
    h.state.clearTracks();
    EXPECT_EQ(log, (std::vector<std::string>{"Lipsing start", "Lipsing complete", "Idle start", "Lipsing end",
                                             "Idle complete", "Idle complete", "Idle end"}));
}

TEST(AnimationState, ListenerMayChangeTheStateItReports) {
    Hero h;
    int restarts = 0;
    // The listener replaces the very entry it is being told about, so the state has to bear
    // changes while it reports. The cap of 3 ends the chain: four plays of 0.5 s take about 2 s,
    // well within the 3 s run.
    h.state.setListener([&](TrackEntry& e, TrackEvent ev) {
        if (ev == TrackEvent::Complete && e.animationName() == "Lipsing" && restarts < 3) {
            ++restarts;
            h.state.setAnimation(0, "Lipsing", false);
        }
    });
    h.state.setAnimation(0, "Lipsing", false);
    h.run(3);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(h.current(0), "Lipsing");
}

// Unknown names and track numbers out of range give null, and kMaxTracks itself is already one too
// high. NaN and negative times are passed in as well. The final count of 0 shows that a refused
// request doesn't leave a track behind.
TEST(AnimationState, BadRequestsAreLoggedAndIgnored) {
    test::LogCapture log;
    Hero h;
    EXPECT_EQ(h.state.setAnimation(0, "Dance", false), nullptr);
    EXPECT_EQ(h.state.addAnimation(-1, "Idle", false, 0), nullptr);
    EXPECT_EQ(h.state.setAnimation(AnimationState::kMaxTracks, "Idle", false), nullptr);
    EXPECT_EQ(h.state.getCurrent(7), nullptr);
    EXPECT_EQ(h.state.getCurrent(-3), nullptr);
    h.state.clearTrack(40);
    h.step(std::nanf(""));
    h.step(-1);
    EXPECT_TRUE(
        log.has("skeleton: " + test::skeletonFixture("hero.json") + ": cannot set animation 'Dance' on track 0"));
    EXPECT_EQ(h.state.trackCount(), 0);
}

TEST(AnimationState, RapidReplacementKeepsTheMixChainBounded) {
    Hero h;
    // A hundred frames last under 1.7 s, so no mix can finish by itself. Without a limit the last
    // entry would drag 99 older ones along, all of them to be applied in each frame.
    h.state.setDefaultMix(10);  // every replacement mixes for longer than the test runs
    for (int i = 0; i < 100; ++i) {
        h.state.setAnimation(0, i % 2 ? "Idle" : "Lipsing", false);
        h.step(kFrame);
    }
    int depth = 0;
    for (TrackEntry* e = h.state.getCurrent(0); e->mixingFrom(); e = e->mixingFrom()) ++depth;
    EXPECT_LE(depth, 6);
}

}  // namespace
}  // namespace lumi
