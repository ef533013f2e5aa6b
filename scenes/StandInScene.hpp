#pragma once
// A temporary screen for a part of the game that is not built yet: it says what it stands for, and a tap
// anywhere (or the back key) leads back to the level screen (or, standing for a menu, to the main screen).
// Standing for a level, it also does what every level does on entry: it sets whichLevel (all but level 3)
// and adds the button bar, so home, previous and next lead on as they will from the real level.

#include <string>

#include "scenes/SceneLayer.hpp"
#include "scenes/SettingPanel.hpp"

class StandInScene : public SceneLayer {
public:
    static lumi::Ref<lumi::Scene> scene(const std::string& className, const std::string& title);

    bool init() override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;
    void onKeyBackClicked() override;
    const char* typeName() const override { return m_className.c_str(); }

    // The level this stands for (1-5, by the level table), 0 for a menu.
    int standsForLevel() const { return m_level; }
    SettingPanel* settingPanel = nullptr;

private:
    void leave();
    std::string m_className;
    std::string m_title;
    int m_level = 0;
};
