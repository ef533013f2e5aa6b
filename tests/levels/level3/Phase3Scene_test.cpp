// Level 3 as it is built, in this process: where every scene node stands once the panel and the text
// panel have slid in (wide layout), and the opening's sounds, voice and doctor on the clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Phase3Fixture.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/SettingPanel.hpp"

namespace level3test {
namespace {

using lumi::Vec2;

// Where a child comes in its parent's drawing order.
size_t drawIndex(const lumi::Node* child) {
    // The child must have a parent. Indices are comparable only between children of the same
    // parent.
    const auto& siblings = child->getParent()->getChildren();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == child) return i;
    // Not found gives the child count, one past the last valid index.
    return siblings.size();
}

// Sound times are recorded on the director's running clock, so openAndNote stores the time of the
// build and callTimes subtracts it. The expected values can then be written as seconds into the
// opening.
class Phase3Scene : public Phase3InProcess {
protected:
    // Times (from the scene's build) of every call of one kind naming the file.
    std::vector<double> callTimes(const std::string& call, const std::string& file) const {
        std::vector<double> times;
        for (const auto& c : calls(call))
            if (c.file == file) times.push_back(c.time - builtAt);
        return times;
    }

    void openAndNote() {
        // Read before open(), so that zero is the moment the build begins.
        builtAt = director()->getTotalTime();
        open();
    }

    // Stays 0 if a test calls open() directly; callTimes would then return plain director times.
    double builtAt = 0;
};

TEST_F(Phase3Scene, EveryNodeStandsWhereTheLayoutPutsIt) {
    openAndNote();
    // Long enough for the slides to finish; earlier, the panels would still be short of the places
    // in the table.
    wait(1.5);
    // The name serves twice: as the trace label of a failure and as the expected node name.
    struct Row {
        const char* name;
        const lumi::Sprite* node;
        const char* texture;
        Vec2 position;
        int z;
        Vec2 anchor;
        bool visible;
        int opacity;
    };
    const Phase3& p = *level;
    const Vec2 centre{0.5f, 0.5f};
    // The panel and its needles end 110 left of their narrow places.
    const Row rows[] = {
        {"background", p.background, "p1_bgIpad.png", {512, 384}, 0, centre, true, 255},
        {"clockFace", p.clockFace, "Phase3_clock.png", {899.323608f, 487.761871f}, 4, centre, false, 255},
        {"clockRim", p.clockRim, "Phase3_round.png", {899.323608f, 485.761871f}, 4, centre, false, 255},
        {"hourHand", p.hourHand, "Phase3_hours.png", {899.323608f, 506.730835f}, 4, centre, false, 255},
        {"minuteHand", p.minuteHand, "Phase3_minut.png", {899.323608f, 489.761871f}, 4, {0.5f, 0}, false, 255},
        {"toolPanel", p.toolPanel, "p1_panel.png", {84.630775f - 110, 340.955048f}, 10, centre, true, 255},
        {"blueNeedleIcon",
         p.blueNeedleIcon,
         "Phase3_needle_bluePanal.png",
         {80 - 110, 454.768829f},
         11,
         centre,
         true,
         255},
        {"redNeedleIcon",
         p.redNeedleIcon,
         "Phase3_needle_redPanal.png",
         {80 - 110, 242.138062f},
         11,
         centre,
         true,
         150},
        {"probeDot", p.probeDot, "dumy.png", {1, 1}, -1, centre, true, 255},
        {"needle", p.needle, "Phase3_needle_1.png", {50000, 50000}, 200, {0.5f, 0.2f}, true, 255},
        {"needleFront", p.needleFront, "Phase3_needle_2.png", {41.829006f, 165.28943f}, 50, centre, true, 255},
        {"plunger", p.plunger, "Phase3_needle_3.png", {40.85624f, 124.35212f}, -1, centre, true, 255},
        {"liquid", p.liquid, "Phase3_blue.png", {37.775806f, 240.19252f}, 30, {0.5f, 1}, true, 255},
        {"textPanel", p.textPanel, "p1_textpanel.png", {915, 80}, 5, centre, true, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // ASSERT leaves the test on a null sprite, before the lines below dereference it.
        ASSERT_NE(row.node, nullptr);
        EXPECT_EQ(row.node->getName(), row.name);
        EXPECT_EQ(row.node->getTextureFileName(), row.texture);
        EXPECT_NEAR(row.node->getPositionX(), row.position.x, 1e-3);
        EXPECT_NEAR(row.node->getPositionY(), row.position.y, 1e-3);
        EXPECT_EQ(row.node->getLocalZOrder(), row.z);
        EXPECT_EQ(row.node->getAnchorPoint(), row.anchor);
        EXPECT_EQ(row.node->isVisible(), row.visible);
        EXPECT_EQ(row.node->getOpacity(), row.opacity);
    }
    EXPECT_EQ(p.needle->getRotation(), -130);
    // The three parts are children of the needle, which explains their small coordinates in the
    // table while the needle itself waits at (50000, 50000): they are placed relative to it and
    // travel with it.
    for (const lumi::Node* child : {p.needleFront, p.plunger, p.liquid}) EXPECT_EQ(child->getParent(), p.needle);
    EXPECT_EQ(p.doctor->getParent(), p.textPanel);
    EXPECT_NEAR(p.doctor->getPositionX(), 497.084229f, 1e-3);
    EXPECT_NEAR(p.doctor->getPositionY(), 16.537048f, 1e-3);
    EXPECT_EQ(p.doctor->getLocalZOrder(), 2);

    // Pulsing at (1, 1), unseen, until a needle is picked up.
    for (const auto* spots : {&p.blueTargets, &p.redTargets}) {
        // Spots are numbered from 1 to 4, so the loop does not start at 0.
        for (int i = 1; i <= 4; ++i) {
            const lumi::Sprite* spot = (*spots)[i];
            EXPECT_EQ(spot->getPosition(), Vec2(1, 1)) << spot->getName();
            EXPECT_EQ(spot->getLocalZOrder(), 150) << spot->getName();
            EXPECT_EQ(spot->getOpacity(), 0) << spot->getName();
            EXPECT_EQ(spot->getNumberOfRunningActions(), 1u) << spot->getName();
            // The scale depends on where the pulse happens to be, so only its range of 0.3 to 0.8
            // is checked, with a little room for float rounding.
            EXPECT_GE(spot->getScaleX(), 0.3f - 1e-4f) << spot->getName();
            EXPECT_LE(spot->getScaleX(), 0.8f + 1e-4f) << spot->getName();
        }
    }

    // The wide layout: the layer narrowed, the room widened, the bar moved in and its next button out.
    EXPECT_EQ(p.getScaleX(), 0.8f);
    // 0.8 * 1.25 = 1, so the background keeps its full width inside the narrowed layer.
    EXPECT_EQ(p.background->getScaleX(), 1.25f);
    // The same 110 to the left as in the tool panel and needle rows above.
    EXPECT_EQ(p.settingPanel->getPositionX(), -110);
    EXPECT_EQ(p.settingPanel->getLocalZOrder(), 100);
    EXPECT_EQ(p.particles->getLocalZOrder(), 100);
    // Higher than the needle's 200 and the spots' 150.
    EXPECT_EQ(p.hint->getLocalZOrder(), 300);
    // The three containers drawn in the order body, face, head, over the room.
    const std::vector<lumi::Node*> containers = {p.bodyLayer, p.faceLayer, p.headLayer};
    // Two neighbouring pairs are compared; together with the check after the loop they put all
    // three containers over the background.
    for (size_t i = 0; i + 1 < containers.size(); ++i)
        EXPECT_LT(drawIndex(containers[i]), drawIndex(containers[i + 1])) << i;
    EXPECT_GT(drawIndex(p.bodyLayer), drawIndex(p.background));
}

TEST_F(Phase3Scene, TheOpeningSlidesInWithItsSoundsAndTheDoctorTalks) {
    openAndNote();
    EXPECT_TRUE(level->isTouchEnabled()) << "touches at once";
    EXPECT_FALSE(level->isKeypadEnabled());
    // 0.15 s past the start of the talking.
    wait(0.85);
    ASSERT_NE(level->doctor->getCurrent(1), nullptr);
    EXPECT_EQ(level->doctor->getCurrent(1)->animationName(), "Lipsing") << "talking from 0.7 s";
    // 2.05 s in total, just past the moment the back key is enabled.
    wait(1.2);
    EXPECT_TRUE(level->isKeypadEnabled()) << "the back key after 2 s";
    // 4.55 s in total, so the latest cut, at 4.06 s, has been recorded before the lists are read.
    wait(2.5);

    const double frame = 1.0 / 60;
    // plays[i] and stops[i] belong together, so both lists in a row need the same length. The tool
    // sound, for example, runs from 0.6 to 0.76 and again from 0.9 to 1.06, 0.16 s each time.
    struct Cut {
        const char* file;
        std::vector<double> plays, stops;
    };
    // Each clip is cut after the length the opening gives it.
    const Cut cuts[] = {
        {"Panel Entry.mp3", {0.3}, {0.72}},
        {"Tool Entry & Exit.mp3", {0.6, 0.9}, {0.76, 1.06}},
        {"FIRSTLY USE THE BLUE NEEDLE TO INJECT .mp3", {0.7}, {4.06}},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.file);
        const std::vector<double> plays = callTimes("playEffect", cut.file);
        const std::vector<double> stops = callTimes("stopEffect", cut.file);
        // Asserted before the loop, which uses one index for all four lists.
        ASSERT_EQ(plays.size(), cut.plays.size());
        ASSERT_EQ(stops.size(), cut.stops.size());
        for (size_t i = 0; i < plays.size(); ++i) {
            // Time advances in frames, so a call can come slightly late; 2.5 frames allow about
            // 0.042 s.
            EXPECT_NEAR(plays[i], cut.plays[i], 2.5 * frame) << i;
            EXPECT_NEAR(stops[i], cut.stops[i], 2.5 * frame) << i;
        }
    }
}

}  // namespace
}  // namespace level3test
