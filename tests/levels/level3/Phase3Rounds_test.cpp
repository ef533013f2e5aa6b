// Level 3's rounds on the clock, in this process: the praise after each injection, the clock between the
// rounds with the red needle coming in after it, and the end of the level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Phase3Fixture.hpp"
#include "levels/level3/Phase3Layout.hpp"
#include "scenes/SettingPanel.hpp"

namespace level3test {
namespace {

using lumi::Vec2;

const std::vector<std::string> kPraise = {"GOOD JOB .mp3", "GREAT .mp3", "PERFCT .mp3", "WELL DONE .mp3"};

class Phase3Rounds : public Phase3InProcess {
protected:
    // Gives spot i of the round its injection the plain way; returns the time of the tap.
    double inject(lumi::Sprite* icon, Vec2 spot) {
        loadOn(icon, spot);
        const double tappedAt = director()->getTotalTime();
        down(tapPoint());
        up(tapPoint());
        return tappedAt;
    }

    // Runs frames until `seconds` after `from`.
    static void until(double from, double seconds) {
        while (director()->getTotalTime() < from + seconds - 1e-6) frames(1);
    }

    static std::vector<double> playTimes(const std::string& file, const std::string& call = "playEffect") {
        std::vector<double> times;
        for (const auto& c : calls(call))
            if (c.file == file) times.push_back(c.time);
        return times;
    }

    static std::vector<double> praiseTimes() {
        std::vector<double> times;
        for (const auto& c : calls("playEffect"))
            for (const std::string& praise : kPraise)
                if (c.file == praise) times.push_back(c.time);
        return times;
    }

    bool clockShows() const {
        for (const lumi::Node* part : {level->clockFace, level->clockRim, level->hourHand, level->minuteHand})
            if (!part->isVisible()) return false;
        return true;
    }
    bool clockHidden() const {
        for (const lumi::Node* part : {level->clockFace, level->clockRim, level->hourHand, level->minuteHand})
            if (part->isVisible()) return false;
        return true;
    }

    // The four blue injections, 1.5 s apart; the time of the last tap.
    double blueRound() {
        double last = 0;
        for (int i = 1; i <= 4; ++i) {
            last = inject(level->blueNeedleIcon, phase3::kBlueSpots[i]);
            if (i < 4) wait(1.3);
        }
        return last;
    }
};

constexpr double kFrame = 1.0 / 60;

TEST_F(Phase3Rounds, TheBlueRoundEndsWithTheClockThenTheRedNeedleComes) {
    open();
    // No praise talks over the opening voice (the text panel runs it): the first injection after it.
    wait(4.2);
    const double last = blueRound();
    // At once: the blue needle done, the words of the red round, the panel leaving.
    EXPECT_EQ(level->blueNeedleIcon->getOpacity(), 150);
    EXPECT_EQ(level->redNeedleIcon->getOpacity(), 150);
    EXPECT_EQ(level->instructionParts[1]->getString(), "Now use the");
    EXPECT_EQ(level->instructionParts[2]->getString(), "red");

    until(last, 0.6);
    EXPECT_EQ(level->textPanel->getPosition(), Vec2(1500, 80)) << "the text panel away";
    until(last, 1.1);
    EXPECT_TRUE(clockHidden());
    until(last, 1.3);
    EXPECT_TRUE(clockShows());
    until(last, 2.0);
    EXPECT_GT(level->minuteHand->getRotation(), 90);
    EXPECT_LT(level->minuteHand->getRotation(), 270);
    until(last, 3.0);
    EXPECT_TRUE(clockHidden());
    EXPECT_NEAR(level->minuteHand->getRotation(), 360, 1e-3);

    until(last, 3.1);
    EXPECT_EQ(level->redNeedleIcon->getOpacity(), 150) << "still the interlude";
    EXPECT_EQ(level->faceSprite->getTextureFileName(), "char1_face.png");
    EXPECT_EQ(level->hint->hand->getOpacity(), 0);
    until(last, 3.3);
    EXPECT_EQ(level->redNeedleIcon->getOpacity(), 255) << "the red round from 3.2 s";
    EXPECT_EQ(level->faceSprite->getTextureFileName(), "char1_face_2.png");
    EXPECT_EQ(level->body->getTextureFileName(), "char1_body_2.png");
    EXPECT_EQ(level->hint->hand->getOpacity(), 255) << "the slide from the red needle";
    ASSERT_NE(level->doctor->getCurrent(1), nullptr);
    EXPECT_EQ(level->doctor->getCurrent(1)->animationName(), "Lipsing");
    until(last, 3.8);
    EXPECT_EQ(level->textPanel->getPosition(), Vec2(915, 80)) << "the text panel back";

    struct Timed {
        const char* file;
        const char* call;
        double after;  // seconds after the last blue tap
    };
    const Timed timed[] = {
        {"PARTICLE 1.mp3", "playEffect", 1.2},
        {"Clock Timer.mp3", "playEffect", 1.2},
        {"Clock Timer.mp3", "stopEffect", 2.84},
        {"NOW USE THE RED NEEDLE .mp3", "playEffect", 3.7},
    };
    for (const Timed& t : timed) {
        SCOPED_TRACE(std::string(t.file) + " " + t.call);
        const std::vector<double> times = playTimes(t.file, t.call);
        ASSERT_EQ(times.size(), 1u);
        EXPECT_NEAR(times[0] - last, t.after, 2.5 * kFrame);
    }

    // A praise a second after each of the first three injections; none after the fourth, whose second
    // finds the text panel on its way.
    const std::vector<double> praise = praiseTimes();
    ASSERT_EQ(praise.size(), 3u);
    EXPECT_LT(praise[2], last);

    // The red needle comes with its own medicine.
    down(level->redNeedleIcon->getPosition());
    EXPECT_EQ(level->needleMode, 2);
    EXPECT_EQ(level->liquid->getTextureFileName(), "Phase3_red.png");
    wait(0.2);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(level->redTargets[i]->getOpacity(), 255) << i;
}

TEST_F(Phase3Rounds, TheLastRedInjectionEndsTheLevel) {
    open();
    wait(1.5);
    const double lastBlue = blueRound();
    until(lastBlue, 3.4);
    // Spot 2 lies on the way from the panel to spot 1, so it comes first.
    double last = 0;
    for (int i : {2, 1, 3, 4}) {
        last = inject(level->redNeedleIcon, phase3::kRedSpots[i]);
        if (i != 4) wait(1.3);
    }
    EXPECT_EQ(plays("injection give.mp3"), 8);
    EXPECT_EQ(plays("injection suck.mp3"), 8);
    // No praise while the text panel runs its slide or its voice: not after the first injection of each
    // round (the doctor's voice still plays), nor after the fourth blue one (the panel leaving).
    const int praisesBefore = static_cast<int>(praiseTimes().size());
    EXPECT_EQ(praisesBefore, 2 + 2);
    EXPECT_EQ(level->redNeedleIcon->getOpacity(), 150);
    EXPECT_EQ(level->blueNeedleIcon->getOpacity(), 150);
    until(last, 1.9);
    EXPECT_EQ(level->settingPanel->nextLevelButton->getNumberOfRunningActions(), 0u);
    until(last, 2.1);
    EXPECT_GE(level->settingPanel->nextLevelButton->getNumberOfRunningActions(), 1u) << "pulsing from 2 s";
    until(last, 2.5);
    const std::vector<double> burst = playTimes("PARTICLE.mp3");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_NEAR(burst[0] - last, 2.3, 2.5 * kFrame);
    EXPECT_EQ(playTimes("PARTICLE 1.mp3").size(), 2u) << "one burst for each round";
    EXPECT_EQ(static_cast<int>(praiseTimes().size()), praisesBefore + 1) << "the last injection is praised";

    // Nothing more to pick up.
    down(level->redNeedleIcon->getPosition());
    up(level->redNeedleIcon->getPosition());
    down(level->blueNeedleIcon->getPosition());
    up(level->blueNeedleIcon->getPosition());
    EXPECT_EQ(level->needleMode, 0);
}

}  // namespace
}  // namespace level3test
