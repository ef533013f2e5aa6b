/*
 * Builds the scene behind each way out, so that screens need not include one another's classes.
 */
#include "scenes/Navigation.hpp"

#include "scenes/LevelScreen.hpp"
#include "scenes/LevelTable.hpp"
#include "scenes/MainScreen.hpp"
#include "scenes/StoryView.hpp"

lumi::Ref<lumi::Scene> mainScreenScene() { return MainScreen::scene(); }
lumi::Ref<lumi::Scene> storyViewScene() { return StoryView::scene(); }
lumi::Ref<lumi::Scene> levelScreenScene() { return LevelScreen::scene(); }

lumi::Ref<lumi::Scene> levelSceneFor(int whichLevel) {
    const LevelRow* row = levelRow(whichLevel);
    // A number without a row gives null, which SettingPanel::ChangeLevel() tests for.
    return row ? row->factory() : nullptr;
}
