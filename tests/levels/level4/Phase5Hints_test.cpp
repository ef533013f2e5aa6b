// A child who does exactly what level 4's hints show succeeds: every round marker shown at a pick-up is
// read from the dump of one run, and a second run puts the tool's working part on each marker (and taps
// the blinking hand's point to peel the nose strip).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Phase5Run.hpp"

namespace {

using namespace level4test;

Point markerOf(const json& dump, int hint) {
    const json& marker = lumi::test::levelNode(dump, "Phase5", indexed("hints", hint) + "/roundMarker");
    return {marker.value("x", 0.0), marker.value("y", 0.0)};
}

Point handOf(const json& dump, int hint) {
    const json& hand = lumi::test::levelNode(dump, "Phase5", indexed("hints", hint) + "/hand");
    return {hand.value("x", 0.0), hand.value("y", 0.0)};
}

// Working parts, from the finger: the probes' tips, and the middle of the pictures that are laid on the
// face themselves (a slice stands 60 above the finger, 100 tall; a pad and the strip stand a fifth of
// their height above their position).
constexpr Point kSliceMiddle{0, 60 + 50}, kPadMiddle{0, 18 + 45}, kStripMiddle{0, 60 + 9.6 + 24};

Point fingerFor(Point target, Point part) { return {target.x - part.x, target.y - part.y}; }

TEST(Phase5Hints, EveryHintedGestureSucceeds) {
    // 1. Where the hints point, step by step (the blemishes cleared by their table positions on the way).
    Script look;
    look.wait(0.3).toPage(3).pickUp(10).wait(0.2).line("dump {work}/slices.json").lift().wait(0.6);
    look.nextPage().pickUp(13).wait(0.2).line("dump {work}/pimples.json");
    look.tipTo(kRemoverTip, pimplePoints()).lift().wait(0.6);
    look.pickUp(14).wait(0.2).line("dump {work}/dots.json").lift().wait(0.6);
    look.pickUp(16).wait(0.2).line("dump {work}/leftPad.json").lift().wait(0.6);
    look.pickUp(17).wait(0.2).line("dump {work}/rightPad.json").lift().wait(0.6);
    look.nextPage().pickUp(21).wait(0.2).line("dump {work}/strip.json");
    look.move({530, 300}).lift().wait(0.4).line("dump {work}/peel.json");
    LevelPlay seen = runPhase5(look.text);
    ASSERT_EQ(seen.exitCode, 0) << seen.stderrText;
    const json slices = seen.snapshot("slices.json"), pimples = seen.snapshot("pimples.json");
    const json dots = seen.snapshot("dots.json"), leftPad = seen.snapshot("leftPad.json");
    const json rightPad = seen.snapshot("rightPad.json"), strip = seen.snapshot("strip.json");
    const json peel = seen.snapshot("peel.json");
    ASSERT_TRUE(slices.is_object() && pimples.is_object() && dots.is_object() && leftPad.is_object() &&
                rightPad.is_object() && strip.is_object() && peel.is_object());

    // 2. The same steps, each tool's working part on the marker it was shown.
    Script follow;
    follow.wait(0.3).toPage(3);
    follow.pickUp(10).move(fingerFor(markerOf(slices, 0), kSliceMiddle)).lift().wait(0.3);
    follow.pickUp(11).move(fingerFor(markerOf(slices, 1), kSliceMiddle)).lift().wait(0.3);
    follow.line("dump {work}/slicesOn.json");
    follow.nextPage().pickUp(13);
    for (int k = 0; k < 6; ++k) follow.move(fingerFor(markerOf(pimples, k), kRemoverTip), 2);
    follow.lift().wait(0.6).pickUp(14);
    for (int k = 0; k < 6; ++k) follow.move(fingerFor(markerOf(dots, k), kSwabTip), 2);
    follow.lift().wait(0.6);
    follow.pickUp(16).move(fingerFor(markerOf(leftPad, 0), kPadMiddle)).lift().wait(0.3);
    follow.pickUp(17).move(fingerFor(markerOf(rightPad, 1), kPadMiddle)).lift().wait(0.3);
    follow.nextPage().pickUp(21).move(fingerFor(markerOf(strip, 6), kStripMiddle)).lift().wait(0.4);
    follow.line("dump {work}/stripOn.json").tap(handOf(peel, 6)).wait(0.5);
    LevelPlay run = runPhase5(follow.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json slicesOn = run.snapshot("slicesOn.json");
    EXPECT_EQ(nodeNamed(slicesOn, "leftEyeball")["tag"], 20);
    EXPECT_EQ(nodeNamed(slicesOn, "rightEyeball")["tag"], 20);
    EXPECT_EQ(tagOf(run, "pimples[0]"), 20) << "every pimple removed";
    EXPECT_EQ(tagOf(run, "pimpleDots[0]"), 20) << "every dot cleaned";
    EXPECT_TRUE(flag(run, "eyePadsDone"));
    EXPECT_EQ(nodeNamed(run.snapshot("stripOn.json"), "useTools[21]")["tag"], 20);
    EXPECT_TRUE(flag(run, "noseStripDone")) << "the tap where the hand points peels the strip";
}

}  // namespace
