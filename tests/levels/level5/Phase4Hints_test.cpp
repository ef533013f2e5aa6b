// A child who does exactly what level 5's hints show succeeds: every pointing hand's slide, replayed as a
// drag from its start to its end, does the step it points at, and every drop marker, used as the place to
// let go, takes the drop. The strokes between them are played as the stored playthrough paints them: a
// stroke's round marker only shows which side still wants paint, and rubbing the brush tip on that one
// spot covers too few checkpoints to finish it.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Phase4Run.hpp"

namespace {

using level5test::nodeOf;
using level5test::playthroughSection;
using level5test::progress;
using level5test::runPhase4;
using level5test::screenX;
using nlohmann::json;

struct Point {
    double x, y;
};

// The fingertip of the hint's hand: 50 left of the hand picture's centre.
constexpr double kFingertipShiftX = 50;

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::string dragAlong(Point from, Point to) {
    std::ostringstream s;
    s << "drag " << screenX(static_cast<float>(from.x)) << " " << from.y << " "
      << screenX(static_cast<float>(to.x)) << " " << to.y << " 1.0\n";
    return s.str();
}

TEST(Phase4Hints, EveryHintedGestureDoesItsStep) {
    struct Slide {
        const char* what;
        Point from, to;  // the pointing hand's path (its fingertip), layer units
        int eyeStepAfter;
    };
    const double shift = 120;  // the wide-screen panel shift
    const Slide slides[] = {
        {"the claw to the left eye", {86 - shift, 516}, {435, 440}, 1},
        {"the tap that pulls the left eye open", {405, 509}, {400, 546}, 2},
        {"the left lens onto the eye", {96 - shift, 431}, {471, 425}, 3},
        {"the tap that lets the left eye go", {390, 530}, {390, 494}, 4},
        {"the claw to the right eye", {86 - shift, 516}, {648, 446}, 5},
        {"the tap that pulls the right eye open", {667, 467}, {681, 511}, 6},
        {"the right lens onto the eye", {85 - shift, 344}, {632, 430}, 7},
        {"the tap that lets the right eye go", {670, 475}, {670, 465}, 7},
    };
    std::string script = "wait 9\n";
    for (size_t i = 0; i < std::size(slides); ++i) {
        script += "dump {work}/hint" + std::to_string(i) + ".json\n" + dragAlong(slides[i].from, slides[i].to) +
                  "wait 1.6\ndump {work}/done" + std::to_string(i) + ".json\n";
    }
    // The strokes as the playthrough paints them, then the pulsing next arrow, tapped where it stands.
    script += playthroughSection(2, 4) + "dump {work}/arrow.json\ntapnode nextButton\nwait 0.5\n";
    const std::string lipsAndBlush = playthroughSection(4, 6);
    script += lipsAndBlush.substr(lipsAndBlush.find("wait 0.5\n") + 9);
    // The hair and the dress let go where their marker shows.
    const Point hairMarker{525, 612}, dressMarker{530, 162};
    for (auto [icon, marker, name] :
         {std::tuple{"68.9 244.2", hairMarker, "hair"}, std::tuple{"62.2 128.3", dressMarker, "dress"}}) {
        std::ostringstream s;
        s << "down " << icon << "\nframes 12\ndump {work}/" << name << "Marker.json\nmove "
          << screenX(static_cast<float>(marker.x)) << " " << marker.y << "\nframes 1\nup "
          << screenX(static_cast<float>(marker.x)) << " " << marker.y << "\nwait 1.5\n";
        script += s.str();
    }
    auto run = runPhase4(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    for (size_t i = 0; i < std::size(slides); ++i) {
        SCOPED_TRACE(slides[i].what);
        const json hint = run.snapshot("hint" + std::to_string(i) + ".json");
        const json& hand = nodeOf(hint, "pointerHint/hand");
        const Point tip{hand["x"].get<double>() - kFingertipShiftX, hand["y"].get<double>()};
        // The table's path is the one the hand shows.
        EXPECT_LT(distanceToSegment(tip, slides[i].from, slides[i].to), 1.0)
            << "hand's fingertip at " << tip.x << ", " << tip.y;
        EXPECT_EQ(progress(run.snapshot("done" + std::to_string(i) + ".json"))["eyeStep"], slides[i].eyeStepAfter);
    }
    EXPECT_EQ(progress(run.snapshot("done7.json"))["hintStep"], 2);
    EXPECT_GE(nodeOf(run.snapshot("arrow.json"), "nextButton")["actions"], 1);

    for (auto [name, marker] : {std::pair{"hair", hairMarker}, std::pair{"dress", dressMarker}}) {
        SCOPED_TRACE(name);
        const json shown = run.snapshot(std::string(name) + "Marker.json");
        const json& round = nodeOf(shown, "markerHintLeft/roundMarker");
        EXPECT_EQ(round["x"], marker.x);
        EXPECT_EQ(round["y"], marker.y);
    }
    EXPECT_EQ(nodeOf(run, "faceLayer/newHair")["scaleX"], 1);
    EXPECT_EQ(nodeOf(run, "faceLayer/newDress")["scaleX"], 1);
}

}  // namespace
