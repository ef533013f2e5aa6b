#pragma once
// The layer every level scene derives from: the set-up and the members all five levels share.
//
//   setUpLevel(setup)        the start of a level's build step: the scene layer's own set-up, whichLevel,
//                            the promotion pop-up, touch and back-key gating, the button bar and the
//                            particle layer (both named, at z-order 100)
//   finishLevel()            the end of the build step: the analytics reporter and its screen view, the
//                            back key switched on after its delay
//   addHint(name, z)         a named hint indicator, added at z
//   placeBarForWideScreen    the wide-screen placement of the button bar
//   TapSound                 "tap button.mp3" once
//   Show_setting / Hide_setting   the bar's buttons shown / hidden
//   leaveToLevelScreen()     the standard way out: timers, back key, touches and effects off, a round fade
//                            of 1 s to the level screen; taken once (the shared leaving latch)
//   onKeyBackClicked         leaveToLevelScreen() unless a level says otherwise
//   onTouchesCancelled       handled as a touch end (the level's own onTouchesEnded), so a tool in hand
//                            never freezes when the system takes the touch away
//
//   bool Phase9::init() {
//       setUpLevel({.whichLevel = 9, .screenName = "QZT_Phase9", .touchDelay = 3.0f});
//       ... the level's own nodes ...
//       finishLevel();
//       return true;
//   }

#include <vector>

#include "engine/core/Math.hpp"
#include "scenes/SceneLayer.hpp"

class SettingPanel;
class ParticleSetup;
class HintAnimation;

// What a level's set-up needs to know.
struct LevelSetup {
    int whichLevel = 0;              // stored in whichLevel; 0 stores nothing (level 3 keeps the number)
    const char* screenName = "";     // the analytics screen name, e.g. "QZT_Phase1"
    float touchDelay = 0;            // 0: touches on at once; > 0: Touch_Method(touchDelay); < 0: off
    float backKeyDelay = 2.0f;       // seconds from the end of the build step until the back key works
    bool hidePromotionPopup = true;  // tell the host to hide its home-screen pop-up
};

// How the button bar stands in the wide-screen layout (always on after launch).
struct WideScreenBar {
    float scaleX = 1;           // the bar's horizontal scale; 1 leaves it
    float x = 0;                // the bar's x
    float nextButtonShift = 0;  // added to the next-level button's x
};

class LevelLayer : public SceneLayer {
public:
    // The first step of a level's build step (see the example above).
    void setUpLevel(const LevelSetup& setup);
    // The last step of a level's build step.
    void finishLevel();

    // A new hint indicator named `name`, added to this layer at z-order z.
    HintAnimation* addHint(const char* name, int z);
    // Puts the bar where the wide-screen layout wants it.
    void placeBarForWideScreen(const WideScreenBar& bar);

    // "tap button.mp3" once.
    void TapSound();
    // The bar's buttons shown.
    void Show_setting();
    // The bar's buttons hidden.
    void Hide_setting();

    // Leaves for the level screen (once; a later call, the bar's buttons included, does nothing).
    void leaveToLevelScreen();

    // The back key: leaveToLevelScreen().
    void onKeyBackClicked() override;
    // A cancelled touch ends like a lifted finger.
    void onTouchesCancelled(const std::vector<lumi::Touch>& touches) override;

    // The setup this level was built with.
    const LevelSetup& levelSetup() const { return m_setup; }

    SettingPanel* settingPanel = nullptr;  // the button bar, "settingPanel"
    ParticleSetup* particles = nullptr;    // the celebration layer, "particles"

private:
    LevelSetup m_setup;
};
