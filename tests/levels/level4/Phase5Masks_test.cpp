// Level 4's three masks: painting counts distinct checkpoints to 24, a painting survives picking the brush
// up again but not a page turn, showering fades a mask out (removing the grime only when the mask was
// complete), the towel has to wipe every drop, and the snapshot's pixels are erased where the brush went
// (the real renderer).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Phase5Run.hpp"
#include "engine/platform/Image.hpp"

namespace {

using namespace level4test;

std::vector<Point> firstCheckpoints(size_t n) {
    const std::vector<Point>& all = checkpointPoints();
    return {all.begin(), all.begin() + static_cast<long>(n)};
}

// How many checkpoints a probe visiting these points covers: both are 40 x 40, so boxes meet when the
// centres are at most 40 apart on each axis.
int coveredBy(const std::vector<Point>& visits) {
    int covered = 0;
    for (Point c : checkpointPoints()) {
        bool hit = false;
        for (Point v : visits) hit = hit || (std::abs(c.x - v.x) <= 40 && std::abs(c.y - v.y) <= 40);
        covered += hit;
    }
    return covered;
}

// The grime brush picked up after the icons have grown in, its tip over the points.
Script paintGrime(const std::vector<Point>& points) {
    Script s;
    s.wait(1.3).pickUp(2).tipTo(kDirtBrushTip, points);
    return s;
}

// Three sweeps of a towel (icon `towel`) over the whole face, or over its lower half only.
Script& sweep(Script& s, int towel, bool wholeFace) {
    s.pickUp(towel);
    for (int pass = 0; pass < 3; ++pass)
        for (int fy = 520; fy >= (wholeFace ? 180 : 400); fy -= 30)
            for (int fx = 360; fx <= 700; fx += 15) s.move({double(fx), double(fy)}, 0);
    return s.frames(1).lift().wait(0.6);
}

TEST(Phase5Masks, PaintingCountsDistinctCheckpointsToTwentyFour) {
    const std::vector<Point> half = firstCheckpoints(8);
    // After the first prompt, so the praise for the mask has its own timer.
    Script s;
    s.wait(4).pickUp(2).tipTo(kDirtBrushTip, half);
    s.tipTo(kDirtBrushTip, firstCheckpoints(3));  // over the same ones again
    s.line("dump {work}/half.json");
    s.tipTo(kDirtBrushTip, checkpointPoints()).line("dump {work}/done.json").lift().wait(1.2);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json mid = run.snapshot("half.json");
    const int expected = coveredBy(half);
    ASSERT_LT(expected, 24);
    EXPECT_EQ(nodeNamed(mid, "Phase5")["painting"]["checkpointCount"], expected);
    int coveredTags = 0;
    for (int k = 0; k < 24; ++k) coveredTags += nodeNamed(mid, indexed("checkpoints", k))["tag"] == 20;
    EXPECT_EQ(coveredTags, expected);
    EXPECT_EQ(nodeNamed(mid, "paintTexture")["tag"], 2) << "the snapshot is in use";
    EXPECT_EQ(nodeNamed(mid, "dirtMask")["tag"], 10) << "painted from the first checkpoint on";
    EXPECT_TRUE(nodeNamed(mid, "dirtMask")["visible"].get<bool>());
    EXPECT_EQ(nodeNamed(mid, "dirtMask")["opacity"], 255);
    EXPECT_FALSE(nodeNamed(mid, "Phase5")["treatments"]["dirtMaskDone"].get<bool>());
    EXPECT_EQ(nodeNamed(mid, "Phase5")["painting"]["currentTool"], 2);

    // Complete at the 24th: the brush goes home, the snapshot vanishes, the whole mask shows.
    const json done = run.snapshot("done.json");
    EXPECT_EQ(nodeNamed(done, "Phase5")["painting"]["checkpointCount"], 24);
    EXPECT_TRUE(nodeNamed(done, "Phase5")["treatments"]["dirtMaskDone"].get<bool>());
    EXPECT_TRUE(nodeNamed(done, "Phase5")["painting"]["maskComplete"].get<bool>());
    EXPECT_EQ(nodeNamed(done, "Phase5")["painting"]["currentTool"], 0);
    EXPECT_EQ(nodeNamed(done, "paintTexture")["tag"], 1);
    // The praise for the mask, a second later.
    const double burst = soundTime(run.dump, "PARTICLE 1.mp3");
    const double praise = soundTime(run.dump, "GOOD JOB .mp3");
    ASSERT_GT(burst, 0);
    EXPECT_NEAR(praise - burst, 0.9, 0.05);
}

TEST(Phase5Masks, APaintingSurvivesThePickUpButNotAPageTurn) {
    const std::vector<Point> some = firstCheckpoints(4);
    const int covered = coveredBy(some);
    Script again = paintGrime(some);
    again.lift().wait(0.6).pickUp(2).line("dump {work}/again.json").lift();
    Script turned = paintGrime(some);
    turned.lift().wait(0.6).nextPage().prevPage().wait(0.3).pickUp(2).line("dump {work}/turned.json").lift();
    LevelPlay keep = runPhase5(again.text), lose = runPhase5(turned.text);
    ASSERT_EQ(keep.exitCode, 0) << keep.stderrText;
    ASSERT_EQ(lose.exitCode, 0) << lose.stderrText;

    const json kept = keep.snapshot("again.json");
    EXPECT_EQ(nodeNamed(kept, "Phase5")["painting"]["checkpointCount"], covered);
    EXPECT_EQ(nodeNamed(kept, "dirtMask")["tag"], 10);
    const json abandoned = lose.snapshot("turned.json");
    EXPECT_EQ(nodeNamed(abandoned, "Phase5")["painting"]["checkpointCount"], 0);
    EXPECT_EQ(nodeNamed(abandoned, "dirtMask")["tag"], 0);
    EXPECT_EQ(nodeNamed(abandoned, "paintTexture")["tag"], 2) << "a new snapshot for the new painting";
    for (int k = 0; k < 24; ++k) EXPECT_EQ(nodeNamed(abandoned, indexed("checkpoints", k))["tag"], 10) << k;
}

TEST(Phase5Masks, ShoweringFadesTheMaskAndRemovesTheGrimeOnlyWhenComplete) {
    struct Row {
        const char* name;
        size_t painted;  // checkpoints the brush visits first
        bool grimeRemoved;
    };
    for (const Row& row : {Row{"no mask", 0, false}, Row{"partly painted", 4, false}, Row{"complete", 24, true}}) {
        Script s;
        s.wait(1.3);
        if (row.painted > 0) s.pickUp(2).tipTo(kDirtBrushTip, firstCheckpoints(row.painted)).lift().wait(0.6);
        s.pickUp(3).move({600, 300}).move({680, 430}).line("dump {work}/first.json").wait(1.8).lift().wait(0.6);
        LevelPlay run = runPhase5(s.text);
        ASSERT_EQ(run.exitCode, 0) << row.name << run.stderrText;

        // The first move over the face shows every drop; the towel waits for a complete mask's washing.
        const json first = run.snapshot("first.json");
        for (int k = 0; k < 38; ++k) EXPECT_EQ(nodeNamed(first, indexed("waterDrops", k))["tag"], 20) << row.name;
        EXPECT_EQ(nodeNamed(first, "panelIcons[4]")["opacity"], row.grimeRemoved ? 150 : 255) << row.name;

        EXPECT_FALSE(nodeNamed(run, "dirtMask")["visible"].get<bool>()) << row.name;
        EXPECT_EQ(nodeNamed(run, "dirtMask")["opacity"], 0) << row.name;
        EXPECT_EQ(nodeNamed(run, "grimeOverlay")["visible"], !row.grimeRemoved) << row.name;
        EXPECT_EQ(flag(run, "dirtWashed"), row.grimeRemoved) << row.name;
        EXPECT_EQ(countSounds(run.dump, "FEELING FRESH .mp3"), row.grimeRemoved ? 1 : 0) << row.name;
        EXPECT_EQ(nodeNamed(run, "panelIcons[4]")["opacity"], 255) << row.name;
        // The shower's loop stops when it goes home.
        EXPECT_GE(countSounds(run.dump, "Shower.mp3", "stopEffect"), 1) << row.name;
    }
}

TEST(Phase5Masks, TheTowelMustWipeEveryDrop) {
    Script s;
    s.wait(1.3).pickUp(3).move({680, 430}).wait(0.3).lift().wait(0.6);
    sweep(s, 4, false).line("dump {work}/lower.json");
    sweep(s, 4, true);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json lower = run.snapshot("lower.json");
    EXPECT_FALSE(nodeNamed(lower, "Phase5")["treatments"]["towel1Done"].get<bool>());
    int stillWet = 0;
    for (int k = 0; k < 38; ++k) stillWet += nodeNamed(lower, indexed("waterDrops", k))["tag"] == 20;
    EXPECT_GT(stillWet, 0);

    EXPECT_TRUE(flag(run, "towel1Done"));
    EXPECT_EQ(nodeNamed(run, "panelIcons[4]")["opacity"], 150) << "locked again";
    for (int k = 0; k < 38; ++k) {
        EXPECT_EQ(tagOf(run, indexed("waterDrops", k)), 0) << k;
        EXPECT_FALSE(nodeNamed(run, indexed("waterDrops", k))["visible"].get<bool>()) << k;
    }
    EXPECT_EQ(countSounds(run.dump, "WIPE THE FACE .mp3"), 1);
}

TEST(Phase5Masks, APageTurnOrASpongeThrowsAMaskAway) {
    struct Row {
        const char* name;
        Script script;  // paint, then throw the mask away
        const char* mask;
        const char* keptFlag;  // a finished treatment's flag that stays, or none
    };
    Script grime;
    grime.wait(1.3).pickUp(2).tipTo(kDirtBrushTip, checkpointPoints()).lift().wait(0.6).nextPage();
    Script spray;
    spray.wait(0.3).toPage(6).pickUp(22).tipTo(kSprayTip, checkpointPoints()).lift().wait(0.6).pickUp(24);
    Script half;
    half.wait(0.3).toPage(6).pickUp(22).tipTo(kSprayTip, firstCheckpoints(4)).lift().wait(0.6).pickUp(24);
    const Row rows[] = {
        {"complete grime mask, page turned", grime, "dirtMask", "dirtMaskDone"},
        {"complete spray mask, sponge picked", spray, "sprayMask", "sprayDone"},
        {"spray in progress, sponge picked", half, "sprayMask", nullptr},
    };
    for (const Row& row : rows) {
        Script s = row.script;
        LevelPlay run = runPhase5(s.line("dump {work}/thrown.json").lift().text);
        ASSERT_EQ(run.exitCode, 0) << row.name << run.stderrText;
        const json thrown = run.snapshot("thrown.json");
        ASSERT_TRUE(thrown.is_object()) << row.name;
        EXPECT_FALSE(nodeNamed(thrown, row.mask)["visible"].get<bool>()) << row.name;
        EXPECT_EQ(nodeNamed(thrown, row.mask)["tag"], 0) << row.name;
        EXPECT_EQ(nodeNamed(thrown, "paintTexture")["tag"], 1) << row.name;
        EXPECT_FALSE(nodeNamed(thrown, "Phase5")["painting"]["maskComplete"].get<bool>()) << row.name;
        EXPECT_EQ(nodeNamed(thrown, "Phase5")["painting"]["checkpointCount"], 0) << row.name;
        if (row.keptFlag) {
            EXPECT_TRUE(nodeNamed(thrown, "Phase5")["treatments"][row.keptFlag].get<bool>()) << row.name;
        }
    }
}

// Pixels of a screenshot at a layer point (the layer is 0.8 wide about x 512; rows run top down).
lumi::Color4B pixelAt(const lumi::Image& image, Point p) {
    return image.at(static_cast<int>(std::lround(screenX(p.x))), 767 - static_cast<int>(std::lround(p.y)));
}

bool near(lumi::Color4B a, lumi::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(Phase5Masks, TheBrushErasesTheSnapshotWhereItWent) {
    // Before the pick-up, right after it (the snapshot over the mask), and after one stroke across the
    // cheeks at y 340 with the brush gone home again.
    Script s;
    s.wait(1.3).screenshot("{work}/before.png").pickUp(2).screenshot("{work}/snapshot.png");
    s.move({420 - kDirtBrushTip.x, 340 - kDirtBrushTip.y});
    for (double x = 420; x <= 650; x += 10) s.move({x - kDirtBrushTip.x, 340 - kDirtBrushTip.y});
    s.lift().wait(0.7).screenshot("{work}/painted.png");
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto before = lumi::Image::loadFile(run.work + "/before.png");
    auto snapshot = lumi::Image::loadFile(run.work + "/snapshot.png");
    auto painted = lumi::Image::loadFile(run.work + "/painted.png");
    ASSERT_TRUE(before && snapshot && painted);

    // The snapshot lies exactly over the live face: the face looks the same with it.
    int mismatched = 0, compared = 0;
    for (double y = 300; y <= 600; y += 20)
        for (double x = 400; x <= 660; x += 20, ++compared)
            mismatched += !near(pixelAt(*before, {x, y}), pixelAt(*snapshot, {x, y}), 8);
    EXPECT_LE(mismatched, compared / 50) << "of " << compared;

    // Along the stroke the mask shows (but for its hole at the mouth); away from it nothing changed.
    int changed = 0, onStroke = 0;
    for (double x = 440; x <= 630; x += 10, ++onStroke)
        changed += !near(pixelAt(*snapshot, {x, 340}), pixelAt(*painted, {x, 340}), 24);
    EXPECT_GE(changed, onStroke * 3 / 4) << "of " << onStroke;
    int moved = 0, away = 0;
    for (double x = 420; x <= 650; x += 10)
        for (double y : {280.0, 400.0, 560.0}) {
            ++away;
            moved += !near(pixelAt(*snapshot, {x, y}), pixelAt(*painted, {x, y}), 8);
        }
    EXPECT_EQ(moved, 0) << "of " << away;
}

}  // namespace
