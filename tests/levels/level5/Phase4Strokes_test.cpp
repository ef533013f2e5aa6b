// The make-up strokes of level 5 through the real scene: a stroke lifted part-way keeps its count and its
// painting, the snapshot is taken once, a stroke is done one checkpoint short of all, a move of less than a
// unit paints nothing but still covers under the brush's last stamp, the brush sound does
// not restart while busy and stops when the blush brush is lifted, each side's marker, and the pixels of
// the lips cleared along the stroke (real renderer).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Phase4Run.hpp"
#include "engine/platform/Image.hpp"

namespace {

using level5test::nodeOf;
using level5test::parked;
using level5test::playthroughThroughStep;
using level5test::progress;
using level5test::runPhase4;
using level5test::screenX;
using lumi::test::soundCalls;
using nlohmann::json;

struct Point {
    double x, y;
};

// One finger: down on the icon (screen units), then a move every frame so that the brush's stamp (the
// finger plus the stroke's offset, layer units) runs along the path, then up where it ends.
std::string stroke(Point icon, const std::vector<Point>& stampPath, Point offset, bool lift = true) {
    std::ostringstream s;
    s << "down " << icon.x << " " << icon.y << "\nframes 1\n";
    Point finger{};
    for (size_t k = 0; k + 1 < stampPath.size(); ++k) {
        const Point a = stampPath[k], b = stampPath[k + 1];
        const int n = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 2.5));
        for (int i = k == 0 ? 0 : 1; i <= n; ++i) {
            finger = {a.x + (b.x - a.x) * i / n - offset.x, a.y + (b.y - a.y) * i / n - offset.y};
            s << "move " << screenX(static_cast<float>(finger.x)) << " " << finger.y << "\nframes 1\n";
        }
    }
    if (lift) s << "up " << screenX(static_cast<float>(finger.x)) << " " << finger.y << "\n";
    return s.str();
}

constexpr Point kLipstickIcon{67.0, 531.7};
constexpr Point kLipstickOffset{-57, 75};
constexpr Point kShadowIcon{75.0, 263.1};
constexpr Point kShadowOffset{-43, -75};
constexpr Point kBlushIcon{71.8, 367.9};
constexpr Point kBlushOffset{-48, -85};

// Up to the lipstick's turn: the eye procedure, the eye shadow, the mascara, and the panel on page 2.
std::string beforeLipstick() { return playthroughThroughStep(3) + "tapnode nextButton\nwait 0.5\n"; }

// RGB distance of one pixel (design point, layer units) in two screenshots.
double difference(const lumi::Image& a, const lumi::Image& b, Point layerPoint) {
    const int x = static_cast<int>(screenX(static_cast<float>(layerPoint.x)));
    const int y = a.height() - 1 - static_cast<int>(layerPoint.y);
    const size_t i = (static_cast<size_t>(y) * a.width() + x) * 4;
    double d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c]));
    return d;
}

TEST(Phase4Strokes, ALiftedStrokeKeepsItsPaintAndCountAndTheSnapshotIsTakenOnce) {
    const Point painted{495, 318}, untouched{582, 318};
    std::string script = beforeLipstick();
    script += "screenshot {work}/base.png\n";
    // The left half of the lips, then the finger lifts.
    script += stroke(kLipstickIcon, {{470, 300}, {520, 300}}, kLipstickOffset);
    script += "wait 0.7\ndump {work}/first.json\nscreenshot {work}/first.png\n";
    // Picked up and put back without a stroke: nothing is painted over again.
    script += "tap 67.0 531.7\nwait 0.9\ndump {work}/again.json\nscreenshot {work}/again.png\n";
    // The rest, there and back.
    script += stroke(kLipstickIcon, {{470, 300}, {600, 300}, {470, 300}}, kLipstickOffset);
    script += "wait 0.1\ndump {work}/done.json\n";
    auto run = runPhase4(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json first = run.snapshot("first.json"), again = run.snapshot("again.json"),
               done = run.snapshot("done.json");
    const int counted = progress(first)["lipCount"];
    EXPECT_GT(counted, 5);
    EXPECT_LT(counted, 43);
    EXPECT_EQ(progress(first)["lipstickStarted"], 1);
    EXPECT_TRUE(parked(nodeOf(first, "faceLayer/lips")));
    EXPECT_EQ(progress(again)["lipCount"], counted);
    EXPECT_EQ(progress(done)["lipCount"], 43);
    EXPECT_EQ(nodeOf(done, "faceLayer/lips")["texture"], "ph4_lips2_.png");
    EXPECT_TRUE(parked(nodeOf(done, "faceLayer/newLips")));
    EXPECT_EQ(nodeOf(done, "panelIcons[7]")["opacity"], 255);

    auto base = lumi::Image::loadFile(run.work + "/base.png");
    auto painting = lumi::Image::loadFile(run.work + "/first.png");
    auto later = lumi::Image::loadFile(run.work + "/again.png");
    ASSERT_TRUE(base && painting && later);
    ASSERT_EQ(base->size(), painting->size());
    // Along the stroke the new lips show through; beside it the snapshot still shows the old ones.
    EXPECT_GT(difference(*base, *painting, painted), 60);
    EXPECT_LT(difference(*base, *painting, untouched), 6);
    // The second pick-up took no new snapshot over the painted part.
    EXPECT_LT(difference(*painting, *later, painted), 6);
}

TEST(Phase4Strokes, TheEyeShadowIsDoneOneCheckpointShortWithEachSideCountedOnce) {
    auto run = runPhase4(playthroughThroughStep(2) + "wait 0.8\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int free = 0, counted = 0;
    for (int i = 1; i <= 100; ++i) {
        const int tag = nodeOf(run, level5test::indexed("shadowCheckpoints", i))["tag"];
        free += tag == 10;
        counted += tag == 30;
    }
    EXPECT_EQ(free, 1);
    EXPECT_EQ(counted, 99);
    const json& level = progress(run.dump);
    EXPECT_EQ(level["shadowCount"], 99);
    EXPECT_EQ(level["shadowLeftCount"].get<int>() + level["shadowRightCount"].get<int>(), 99);
    EXPECT_EQ(level["hintStep"], 3);
    EXPECT_EQ(nodeOf(run, "panelIcons[5]")["opacity"], 255);
}

TEST(Phase4Strokes, AMoveOfLessThanOneUnitPaintsNothingButStillCoversAtTheLastStamp) {
    // The brush's stamp brought to rest over the left lid's lower rows (15 checkpoints under its box), then
    // the finger creeps half a unit at a time: no stamp, one more checkpoint for every move.
    const Point rest{450, 425};
    const double fingerX = rest.x - kShadowOffset.x, fingerY = rest.y - kShadowOffset.y;
    std::ostringstream s;
    s << playthroughThroughStep(1) << "wait 1\ndown 75.0 263.1\nframes 1\n";
    // The jump's stamps run back towards the panel; the short move after it leaves the stamp at the finger.
    s << "move " << screenX(static_cast<float>(fingerX - 1.5)) << " " << fingerY << "\nframes 1\n";
    s << "move " << screenX(static_cast<float>(fingerX)) << " " << fingerY << "\nframes 1\n";
    s << "dump {work}/rested.json\n";
    for (int i = 1; i <= 4; ++i)
        s << "move " << screenX(static_cast<float>(fingerX + 0.5 * i)) << " " << fingerY << "\nframes 1\n";
    s << "dump {work}/crept.json\n";
    auto run = runPhase4(s.str());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json rested = run.snapshot("rested.json"), crept = run.snapshot("crept.json");
    const json& before = nodeOf(rested, "painter");
    EXPECT_NEAR(before["x"].get<double>(), rest.x, 0.01);
    EXPECT_NEAR(before["y"].get<double>(), rest.y, 0.01);
    const int counted = progress(rested)["shadowCount"];
    EXPECT_EQ(progress(crept)["shadowCount"], counted + 4);
    EXPECT_EQ(nodeOf(crept, "painter")["x"], before["x"]);
    EXPECT_EQ(nodeOf(crept, "painter")["y"], before["y"]);
}

TEST(Phase4Strokes, ACoveredSideShowsNoMarkerAtTheNextPickUp) {
    // The left lid painted all over (three rows), lifted, the brush taken up again and held.
    std::string script = playthroughThroughStep(1) + "wait 1\n";
    script += stroke(kShadowIcon, {{390, 410}, {530, 410}, {530, 440}, {390, 440}, {390, 412}, {530, 412}},
                     kShadowOffset);
    script += "wait 1\ndown 75.0 263.1\nframes 12\ndump {work}/held.json\nup 75.0 263.1\n";
    auto run = runPhase4(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json held = run.snapshot("held.json");
    EXPECT_EQ(progress(held)["shadowLeftCount"], 50);
    EXPECT_EQ(progress(held)["shadowRightCount"], 0);
    // A hidden marker waits far off screen at opacity 0.
    EXPECT_EQ(nodeOf(held, "markerHintLeft/roundMarker")["opacity"], 0);
    const json& right = nodeOf(held, "markerHintRight/roundMarker");
    EXPECT_EQ(right["opacity"], 255);
    EXPECT_EQ(right["x"], 616);
    EXPECT_EQ(right["y"], 436);
}

TEST(Phase4Strokes, TheBrushSoundRestartsAtMostEveryHalfSecondAndStopsWhenTheBlushIsLifted) {
    // The blush over the left cheek, lifted part-way.
    std::string script = playthroughThroughStep(4) + "wait 0.3\n";
    script += stroke(kBlushIcon, {{396, 318}, {510, 318}, {510, 350}, {396, 350}}, kBlushOffset, false);
    script += "dump {work}/held.json\nup 300 300\ndump {work}/lifted.json\n";
    auto run = runPhase4(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json held = run.snapshot("held.json"), lifted = run.snapshot("lifted.json");
    EXPECT_GT(progress(held)["blushCount"], 20);
    EXPECT_LT(progress(held)["blushCount"], 81);

    std::vector<double> starts;
    unsigned lastId = 0;
    for (const auto& s : lifted["sounds"]) {
        if (s["file"] != "Blush rub.mp3" || s["call"] != "playEffect") continue;
        starts.push_back(s["time"]);
        lastId = s["id"];
    }
    ASSERT_GE(starts.size(), 2u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 0.5 - 1e-6);
    // The last one is stopped in the very frame the finger lifts.
    bool stopped = false;
    for (const auto& s : lifted["sounds"])
        if (s["call"] == "stopEffect" && s["id"] == lastId)
            stopped = std::abs(s["time"].get<double>() - lifted["time"].get<double>()) < 1e-6;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(soundCalls(held, "stopEffect").size(), soundCalls(lifted, "stopEffect").size() - 1);
}

}  // namespace
