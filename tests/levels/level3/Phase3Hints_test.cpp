// A child who does exactly what level 3's hints show gets through it: the slide from the panel (taken from
// where the hand starts to where it ends), the pulsing spot (the needle's tip brought onto it) and the
// blink on the loaded needle (a tap where the hand points), eight times over. Also the two instruction
// forms: four English pieces, one translated label.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Phase3Fixture.hpp"
#include "Phase3Run.hpp"
#include "scenes/SettingPanel.hpp"

namespace level3test {
namespace {

using lumi::Vec2;

class Phase3Hints : public Phase3InProcess {
protected:
    bool handShows() const {
        const lumi::Sprite* hand = level->hint->hand;
        return hand->isVisible() && hand->getOpacity() > 0 && hand->getScaleX() > 0 && hand->getPositionX() < 5000;
    }

    // Waits for the next slide of the hand and watches one stroke: where it starts and where it ends.
    struct Stroke {
        Vec2 from, to;
    };
    std::optional<Stroke> nextStroke(double withinSeconds) {
        std::optional<Stroke> stroke;
        for (int i = 0; i < withinSeconds * 60; ++i) {
            if (handShows()) {
                const Vec2 p = level->hint->hand->getPosition();
                if (!stroke) stroke = Stroke{p, p};
                stroke->to = p;
            } else if (stroke) {
                return stroke;
            }
            frames(1);
        }
        return std::nullopt;
    }

    // One injection done the hinted way (a fatal failure where a hint cannot be followed).
    void followOneInjection(int round, int n) {
        SCOPED_TRACE((round == 1 ? "blue " : "red ") + std::to_string(n));
        const std::optional<Stroke> slide = nextStroke(5.0);
        ASSERT_TRUE(slide) << "no slide hint";
        dragTo(slide->from, slide->to, 0.5);
        ASSERT_EQ(level->needleMode, round) << "the slide from the panel picks the needle up";

        // The spots show 0.1 s later; the needle's tip goes onto the first one that shows.
        wait(0.15);
        auto& spots = round == 1 ? level->blueTargets : level->redTargets;
        lumi::Sprite* shown = nullptr;
        for (int i = 1; i <= 4 && !shown; ++i)
            if (spots[i]->getOpacity() == 255) shown = spots[i];
        ASSERT_NE(shown, nullptr) << "a spot shows";
        const int sucks = plays("injection suck.mp3");
        const Vec2 finger = fingerForTip(shown->getPosition());
        const Vec2 start = slide->to;
        for (int i = 1; i <= 20 && level->needleMode != 0; ++i) {
            frames(1);
            move(start + (finger - start) * (static_cast<float>(i) / 20));
        }
        up(finger);
        ASSERT_EQ(plays("injection suck.mp3"), sucks + 1) << "the needle lands on a spot";

        // The blink hint appears on the loaded needle after 1 s: a tap where it points injects.
        const int gives = plays("injection give.mp3");
        for (int i = 0; i < 150 && !handShows(); ++i) frames(1);
        ASSERT_TRUE(handShows()) << "no blink hint";
        const Vec2 point = level->hint->hand->getPosition();
        down(point);
        up(point);
        EXPECT_EQ(plays("injection give.mp3"), gives + 1) << "the tap on the blink hint injects";
    }
};

TEST_F(Phase3Hints, DoingWhatTheHintsShowFinishesTheLevel) {
    open();
    for (int n = 1; n <= 4; ++n) {
        followOneInjection(1, n);
        if (HasFatalFailure()) return;
    }
    for (int n = 1; n <= 4; ++n) {
        followOneInjection(2, n);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(plays("injection give.mp3"), 8);
    wait(2.1);
    EXPECT_GE(level->settingPanel->nextLevelButton->getNumberOfRunningActions(), 1u);
}

TEST_F(Phase3Hints, TheHintAfterTheBlueRoundStartsFromTheMenusInset) {
    // With the 120 the menus leave in I5_Width, the hand starts at ((63 - 120) x 2 + 50, 239).
    open();
    for (int n = 1; n <= 4; ++n) {
        followOneInjection(1, n);
        if (HasFatalFailure()) return;
    }
    const std::optional<Stroke> slide = nextStroke(5.0);
    ASSERT_TRUE(slide);
    EXPECT_NEAR(slide->from.x, -114 + 50, 1e-3);
    EXPECT_NEAR(slide->from.y, 239, 1e-3);
    EXPECT_EQ(level->redNeedleIcon->getOpacity(), 255);
    EXPECT_EQ(level->instructionParts[1]->getString(), "Now use the");
    EXPECT_EQ(level->instructionParts[2]->getString(), "red");
}

TEST_F(Phase3Hints, EnglishShowsFourPiecesWithTheToolWordsInBlue) {
    open();
    EXPECT_EQ(level->instructionLabel, nullptr);
    const char* texts[] = {"", "Firstly use the", "blue", "needle", "to inject"};
    const bool blue[] = {false, false, true, true, false};
    for (int i = 1; i <= 4; ++i) {
        ASSERT_NE(level->instructionParts[i], nullptr) << i;
        EXPECT_EQ(level->instructionParts[i]->getString(), texts[i]);
        const lumi::Color4B colour = level->instructionParts[i]->getTextColor();
        const lumi::Color4B expected = blue[i] ? lumi::Color4B{0, 0, 255, 255} : lumi::Color4B{0, 0, 0, 255};
        EXPECT_EQ(colour, expected) << i;
    }
    // Each line's words follow one another and stay on the screen.
    for (int first : {1, 3}) {
        const lumi::Rect a = level->instructionParts[first]->getBoundingBox();
        const lumi::Rect b = level->instructionParts[first + 1]->getBoundingBox();
        EXPECT_GT(b.minX(), a.maxX());
        EXPECT_LT(b.minX(), a.maxX() + 20);
    }
    for (int i = 1; i <= 4; ++i) EXPECT_GE(level->instructionParts[i]->getWorldBoundingBox().minY(), 0) << i;
}

TEST(Phase3Language, OtherLanguagesShowOneTranslatedLabel) {
    // The blue round as the stored playthrough plays it, then the label of the red round.
    const std::string blueRound =
        "dragnode blueNeedleIcon 601.7 557.9 0.8\nwait 0.3\ntap 644.6 634.6\nwait 1.4\n"
        "dragnode blueNeedleIcon 785.4 564.9 0.8\nwait 0.3\ntap 829.2 638.6\nwait 1.4\n"
        "dragnode blueNeedleIcon 633.7 443.1 0.8\nwait 0.3\ntap 679.0 520.9\nwait 1.4\n"
        "dragnode blueNeedleIcon 755.9 445.1 0.8\nwait 0.3\ntap 801.3 521.8\nwait 0.5\n";
    lumi::test::LevelPlayOptions options;
    options.extraArgs = {"--lang", "fr"};
    options.workingDirectory = outputDirectory();
    const lumi::test::LevelPlay run =
        lumi::test::playLevel(3, "wait 1\ndump {work}/start.json\n" + blueRound, options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const nlohmann::json start = run.snapshot("start.json");
    const nlohmann::json* label = lumi::test::findNode(start, "Phase3/textPanel/instructionLabel");
    ASSERT_NE(label, nullptr);
    // The table's element 13, whatever the language (the language only picks the layout).
    EXPECT_EQ((*label)["text"], "Firstly use the blue needle to inject");
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lumi::test::findNode(start, "Phase3/textPanel/instructionParts[" + std::to_string(i) + "]"),
                  nullptr)
            << i;
    EXPECT_EQ(start["globals"]["LanguageID"], 19);
    // Fitted to our font: clear of the doctor standing beside it.
    const nlohmann::json* doctor = lumi::test::findNode(start, "Phase3/textPanel/doctor");
    ASSERT_NE(doctor, nullptr);
    EXPECT_LE(lumi::test::boxOf(*label).right, lumi::test::boxOf(*doctor).left);

    EXPECT_EQ(lumi::test::countSounds(run.dump, "injection give.mp3"), 4);
    const nlohmann::json* redLabel = run.node("Phase3/textPanel/instructionLabel");
    ASSERT_NE(redLabel, nullptr);
    EXPECT_EQ((*redLabel)["text"], "Now use the red needle to inject");
    const nlohmann::json* doctorLater = run.node("Phase3/textPanel/doctor");
    ASSERT_NE(doctorLater, nullptr);
    EXPECT_LE(lumi::test::boxOf(*redLabel).right, lumi::test::boxOf(*doctorLater).left);
}

}  // namespace
}  // namespace level3test
