#include "scenes/Navigation.hpp"

#include "levels/level1/Phase1.hpp"
#include "levels/level2/Phase2.hpp"
#include "levels/level5/Phase4.hpp"
#include "scenes/LevelScreen.hpp"
#include "scenes/MainScreen.hpp"
#include "scenes/StandInScene.hpp"
#include "scenes/StoryView.hpp"

lumi::Ref<lumi::Scene> mainScreenScene() { return MainScreen::scene(); }
lumi::Ref<lumi::Scene> storyViewScene() { return StoryView::scene(); }
lumi::Ref<lumi::Scene> levelScreenScene() { return LevelScreen::scene(); }

lumi::Ref<lumi::Scene> levelSceneFor(int whichLevel) {
    switch (whichLevel) {
        case 1: return Phase1::scene();
        case 2: return Phase2::scene();
        case 3: return StandInScene::scene("Phase3", "Level 3: injections");
        case 4: return StandInScene::scene("Phase5", "Level 4: spa");
        case 5: return Phase4::scene();
        default: return nullptr;
    }
}
