// The doctor's instruction panel: its nodes, the idle queue, talking for a prompt's length, and the
// instruction label groups.

#include "kit/DoctorPanel.hpp"

#include <gtest/gtest.h>

#include "engine/core/Layer.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::Vec2;

// Each test gets a fresh layer in the game's scene with the panel built on it, then steps time
// with frames() and reads the doctor's animation track 1 through current() and queued().
class DoctorPanelTest : public lumi::test::InProcessGame {
public:
    void SetUp() override {
        // Must come first: the lines below add to the scene.
        InProcessGame::SetUp();
        auto layer = lumi::Layer::create();
        level = layer.get();
        scene->addChild(layer);
        DoctorPanelLook look;
        // Same point as loweredAt, so the panel starts lowered and raise() has the full way from y
        // -500 to 77 to travel.
        look.panelAt = {872, -500};
        look.raisedAt = {872, 77};
        look.loweredAt = {872, -500};
        look.doctorAt = {498, 13};
        panel.build(level, look);
    }
    std::string current() const {
        lumi::TrackEntry* entry = panel.doctor()->getCurrent(1);
        return entry ? entry->animationName() : "";
    }
    // Counts the entries waiting behind the current one, which is itself left out; an empty track
    // gives 0.
    int queued() const {
        int n = 0;
        lumi::TrackEntry* entry = panel.doctor()->getCurrent(1);
        for (entry = entry ? entry->next() : nullptr; entry; entry = entry->next()) ++n;
        return n;
    }

    // Not owned: the scene holds the layer once SetUp's own reference is gone.
    lumi::Layer* level = nullptr;
    DoctorPanel panel;
};

TEST_F(DoctorPanelTest, BuildsTheNamedPanelAndSlidesIt) {
    EXPECT_EQ(level->getChildByName("textPanel"), panel.panel());
    EXPECT_EQ(panel.panel()->getChildByName("doctor"), panel.doctor());
    EXPECT_EQ(panel.panel()->getTextureFileName(), "p1_textpanel.png");
    panel.raise();
    EXPECT_TRUE(panel.isMoving());
    frames(40);
    EXPECT_FALSE(panel.isMoving());
    EXPECT_EQ(panel.panel()->getPosition(), Vec2(872, 77));
}

TEST_F(DoctorPanelTest, IdleQueueAddsNothingWhileSomethingIsQueued) {
    panel.startTalking();
    EXPECT_TRUE(panel.queueIdle());
    EXPECT_EQ(queued(), 4);
    EXPECT_FALSE(panel.queueIdle());
    EXPECT_EQ(queued(), 4);
    // Speaking replaces the idle queue instead of adding to it: the count falls from 4 to 3.
    panel.speak(3);
    EXPECT_EQ(current(), "Lipsing");
    EXPECT_EQ(queued(), 3);
}

// A prompt that starts while the last talk's stop is pending talks for its own length from its start.
TEST_F(DoctorPanelTest, ANewTalkReplacesThePendingStop) {
    // At 60 frames a second the first stop is due at frame 60. The second talk starts at frame 30
    // and ends at frame 150, so the checks at frames 75 and 155 fall just after each stop.
    panel.talkFor(level, 1.0f);
    EXPECT_EQ(current(), "Lipsing");
    frames(30);
    panel.talkFor(level, 2.0f);
    frames(45);  // 1.25 s after the first talk began
    EXPECT_EQ(current(), "Lipsing") << "the first talk's stop must not cut the second short";
    frames(80);  // 2.1 s after the second began
    EXPECT_NE(current(), "Lipsing");
    EXPECT_GT(queued(), 0) << "idling every frame once the talk is over";
}

TEST_F(DoctorPanelTest, InstructionGroupsAreNamedShownAndHidden) {
    // A null last field gets a name built from the prefix, the group and a place counted from 1;
    // the third line brings its own name, which is used unchanged.
    const InstructionLine lines[] = {
        {1, "Use the Scalpel to make an incision", {367, 58}, 40, 587, nullptr},
        {1, "Scalpel", {285, 115}, 40, 0, nullptr},
        {2, "Tap the Glasses and take it off.", {210, 39}, 45, 350, "taskLabels[2].sentence"},
    };
    InstructionStyle style;
    style.namePrefix = "stepLabels";
    style.hidden = true;
    panel.addInstructions(lines, style);
    ASSERT_EQ(panel.group(1).size(), 2u);
    EXPECT_EQ(panel.group(1)[0]->getName(), "stepLabels[1][1]");
    EXPECT_EQ(panel.group(1)[1]->getName(), "stepLabels[1][2]");
    EXPECT_EQ(panel.group(1)[1]->getString(), "Scalpel");
    EXPECT_EQ(panel.group(2)[0]->getName(), "taskLabels[2].sentence");
    // An unknown group number gives an empty group.
    EXPECT_TRUE(panel.group(9).empty());
    // Fitting must not reveal labels that were built hidden.
    panel.fitInstructions(77);
    for (int g : {1, 2})
        for (lumi::Label* label : panel.group(g)) EXPECT_FALSE(label->isVisible());
    panel.showGroup(1);
    EXPECT_TRUE(panel.group(1)[1]->isVisible());
    EXPECT_FALSE(panel.group(2)[0]->isVisible());
    panel.hideAll();
    EXPECT_FALSE(panel.group(1)[0]->isVisible());
}

}  // namespace
