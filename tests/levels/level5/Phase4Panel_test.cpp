// Level 5's panel and finishing touches through the real scene: the next arrow before and after the
// mascara, the eyes following the finger only once the mascara is on, a hair style and a dress dropped
// quickly, a drop outside its zone, touches after the dress, and the way out through the bar.

#include <gtest/gtest.h>

#include <string>

#include "Phase4Run.hpp"

namespace {

using level5test::indexed;
using level5test::nodeOf;
using level5test::playthroughThroughStep;
using level5test::progress;
using level5test::runPhase4;
using lumi::test::countSounds;
using nlohmann::json;

std::vector<double> scales(const json& dump) {
    std::vector<double> out;
    for (int i = 1; i <= 9; ++i) out.push_back(nodeOf(dump, indexed("panelIcons", i))["scaleX"]);
    return out;
}

size_t soundCallsCount(const json& dump) { return dump["sounds"].size(); }

const std::vector<double> kPageOne = {1, 1, 1, 1, 1, 0, 0, 0, 0};
const std::vector<double> kPageTwo = {0, 0, 0, 0, 0, 1, 1, 1, 1};

TEST(Phase4Panel, TheNextArrowTurnsToPageTwoOnlyOnceTheMascaraIsDone) {
    // Before: a tap at the opening and one after the eye shadow change nothing.
    auto early = runPhase4("wait 9\ntapnode nextButton\nwait 0.3\ndump {work}/a.json\n" +
                           playthroughThroughStep(2).substr(std::string("wait 9\n").size()) +
                           "wait 1\ntapnode nextButton\nwait 0.3\n");
    ASSERT_EQ(early.exitCode, 0) << early.stderrText;
    EXPECT_EQ(scales(early.snapshot("a.json")), kPageOne);
    // (The lenses are used up by then.)
    EXPECT_EQ(scales(early.dump), std::vector<double>({1, 0, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(countSounds(early.dump, "Other button.mp3"), 0);
    EXPECT_EQ(nodeOf(early, "nextButton")["opacity"], 150);

    // After: it pulses at 255; one tap turns the page for good, a second does nothing.
    auto late = runPhase4(playthroughThroughStep(3) + "dump {work}/pulsing.json\ntapnode nextButton\nwait 0.3\n" +
                          "dump {work}/turned.json\ntapnode nextButton\nwait 0.3\n");
    ASSERT_EQ(late.exitCode, 0) << late.stderrText;
    const json pulsing = late.snapshot("pulsing.json"), turned = late.snapshot("turned.json");
    EXPECT_EQ(nodeOf(pulsing, "nextButton")["opacity"], 255);
    EXPECT_GE(nodeOf(pulsing, "nextButton")["actions"], 1);
    EXPECT_EQ(scales(turned), kPageTwo);
    EXPECT_EQ(nodeOf(turned, "nextButton")["opacity"], 150);
    EXPECT_EQ(nodeOf(turned, "nextButton")["scaleX"], 1);
    EXPECT_EQ(nodeOf(turned, "panelIcons[6]")["opacity"], 255);
    EXPECT_EQ(scales(late.dump), kPageTwo);
    EXPECT_EQ(countSounds(late.dump, "Other button.mp3"), 1);
    // The previous arrow never answers.
    EXPECT_EQ(nodeOf(late, "prevButton")["opacity"], 150);
}

TEST(Phase4Panel, TheEyesFollowTheFingerOnlyOnceTheMascaraIsOn) {
    const double restX = 464.010132, restY = 435.799866;
    const std::string wander =
        "down 900 700\nframes 1\nmove 902.4 700\nframes 1\ndump {work}/moved.json\n"
        "up 902.4 700\nwait 0.3\ndump {work}/back.json\n";
    struct Case {
        const char* what;
        std::string before;
        bool follows;
    };
    const Case cases[] = {
        {"after the eye shadow", playthroughThroughStep(2) + "wait 1\n", false},
        {"after the mascara", playthroughThroughStep(3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = runPhase4(c.before + wander);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const json moved = run.snapshot("moved.json"), back = run.snapshot("back.json");
        const json& eye = nodeOf(moved, "faceLayer/leftLensEyeball");
        // The finger at layer (1000, 700): 1.5 % of the way there.
        const double x = c.follows ? restX + (1000 - restX) * 0.015 : restX;
        const double y = c.follows ? restY + (700 - restY) * 0.015 : restY;
        EXPECT_NEAR(eye["x"].get<double>(), x, 0.01);
        EXPECT_NEAR(eye["y"].get<double>(), y, 0.01);
        EXPECT_EQ(progress(moved)["eyesFollow"], c.follows);
        EXPECT_NEAR(nodeOf(back, "faceLayer/leftLensEyeball")["x"].get<double>(), restX, 0.01);
        EXPECT_NEAR(nodeOf(back, "faceLayer/rightLensEyeball")["y"].get<double>(), 430.85498, 0.01);
    }
}

TEST(Phase4Panel, AHairStyleOrDressDroppedQuicklyIsFinishedNotReadyAgain) {
    // Dropped 0.2 s after the pick-up, before the icon's 0.8 s pick-up fade has run.
    auto run = runPhase4(playthroughThroughStep(5) + "dragnode panelIcons[8] 582.4 700 0.2\nwait 1.5\n" +
                         "dump {work}/hair.json\ndragnode panelIcons[9] 582.4 250 0.2\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json hair = run.snapshot("hair.json");
    EXPECT_EQ(nodeOf(hair, "faceLayer/newHair")["scaleX"], 1);
    EXPECT_EQ(nodeOf(hair, "panelIcons[8]")["opacity"], 150);
    EXPECT_EQ(nodeOf(hair, "panelIcons[9]")["opacity"], 255);
    EXPECT_EQ(nodeOf(run, "faceLayer/newDress")["scaleX"], 1);
    EXPECT_EQ(nodeOf(run, "panelIcons[9]")["opacity"], 150);
    EXPECT_EQ(nodeOf(run, "panelIcons[9]")["z"], 2);
}

TEST(Phase4Panel, AHairStyleDroppedOutsideItsZoneGoesBackAndTheMarkerShowsWhere) {
    auto run = runPhase4(playthroughThroughStep(5) + "down 68.9 244.2\nframes 1\nmove 300 400\nframes 20\n" +
                         "dump {work}/held.json\nup 300 400\nwait 0.7\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json held = run.snapshot("held.json");
    const json& marker = nodeOf(held, "markerHintLeft/roundMarker");
    EXPECT_EQ(marker["x"], 525);
    EXPECT_EQ(marker["y"], 612);
    EXPECT_EQ(marker["opacity"], 255);
    const json& icon = nodeOf(run, "panelIcons[8]");
    EXPECT_NEAR(icon["x"].get<double>(), 80.739708 - 120, 1e-3);
    EXPECT_NEAR(icon["y"].get<double>(), 244.164658, 1e-3);
    EXPECT_EQ(icon["z"], 2);
    EXPECT_EQ(icon["opacity"], 255);
    EXPECT_EQ(nodeOf(run, "faceLayer/hair")["scaleX"], 1);
}

TEST(Phase4Panel, AfterTheDressOnlyTheBarAnswers) {
    const std::string dress = "dragnode panelIcons[9] 582.4 250 1.0\nwait 2\n";
    // A drag from the dress's icon and a sweep over the face after the end.
    auto run = runPhase4(playthroughThroughStep(6) + dress + "dump {work}/end.json\n" +
                         "dragnode panelIcons[9] 582.4 250 0.5\ndrag 300 300 900 700 0.5\nwait 0.5\n" +
                         "dump {work}/after.json\ntapnode previousLevelButton\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json end = run.snapshot("end.json"), after = run.snapshot("after.json");
    const json* layer = lumi::test::findNode(after, "Phase4");
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE((*layer)["touchEnabled"].get<bool>());
    EXPECT_EQ(soundCallsCount(end), soundCallsCount(after));
    for (const char* node : {"panelIcons[9]", "faceLayer/leftLensEyeball", "settingPanel/buttonBar"})
        EXPECT_EQ(nodeOf(end, node), nodeOf(after, node)) << node;
    // The previous-level button leads to level 4.
    EXPECT_EQ(run.dump["scene"], "Phase5");
    EXPECT_EQ(run.dump["globals"]["whichLevel"], 4);
}

}  // namespace
