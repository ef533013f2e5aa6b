#pragma once
// Level 3 built in this process on the simulated clock, as the launch and the menus leave the globals
// (wide layout, I5_Width 120), with touches given in the level's own layer units.
//
//   class T : public level3test::Phase3InProcess {};
//   TEST_F(T, X) { open(); down(level->blueNeedleIcon->getPosition()); move({600, 500}); up({600, 500}); }

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/GameGlobals.hpp"
#include "engine/core/Director.hpp"
#include "engine/runtime/StateDump.hpp"
#include "kit/HintAnimation.hpp"
#include "levels/level3/Phase3.hpp"
#include "support/InProcessGame.hpp"

namespace level3test {

class Phase3InProcess : public lumi::test::InProcessGame {
public:
    void SetUp() override {
        InProcessGame::SetUp();
        isIphone5 = true;
        scaleX = 0.85f;
        I5_Width = 120;
        whichLevel = 3;
        LanguageID = 13;
    }

    // Opens the level and runs its first frame.
    void open() {
        director()->replaceScene(Phase3::scene());
        frames(1);
        level = dynamic_cast<Phase3*>(lumi::findNodeByNameOrPath(director()->getRunningScene(), "Phase3"));
        ASSERT_NE(level, nullptr);
    }

    // Seconds of simulated time, in whole frames.
    static void wait(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

    void touch(lumi::TouchPhase phase, lumi::Vec2 layerPoint) {
        const lumi::Vec2 at = level->convertToWorldSpace(layerPoint);
        director()->dispatchTouches(phase, {lumi::Touch{1, at, at, at}});
    }
    void down(lumi::Vec2 p) { touch(lumi::TouchPhase::Began, p); }
    void move(lumi::Vec2 p) { touch(lumi::TouchPhase::Moved, p); }
    void up(lumi::Vec2 p) { touch(lumi::TouchPhase::Ended, p); }
    // Down at `from`, a move a frame along the line for `seconds`, the finger left down at `to`.
    void dragTo(lumi::Vec2 from, lumi::Vec2 to, double seconds) {
        down(from);
        const int steps = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }
    // The finger that puts the needle's tip on a point.
    static lumi::Vec2 fingerForTip(lumi::Vec2 tip) { return tip + lumi::Vec2(200, 167); }
    // The middle of a loaded needle's tap square.
    lumi::Vec2 tapPoint() const { return level->needle->getPosition() + lumi::Vec2(55, 75); }

    // Picks up the round's needle, brings its tip onto spot i and lifts the finger there.
    void loadOn(lumi::Sprite* icon, lumi::Vec2 spot) {
        const lumi::Vec2 finger = fingerForTip(spot);
        dragTo(icon->getPosition(), finger, 0.5);
        up(finger);
        frames(1);
    }

    static int plays(const std::string& file) {
        int n = 0;
        for (const auto& c : calls("playEffect"))
            if (c.file == file) ++n;
        return n;
    }

    Phase3* level = nullptr;
};

}  // namespace level3test
