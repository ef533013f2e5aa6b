/*
 * Shows a title and a hint in place of an unbuilt screen and leaves on a tap or the back key.
 * scene() fills in what the layer stands for before init() builds it, since init() reads the title
 * and the level number. For a level it also adds a SettingPanel whose owner is this layer, so the
 * panel's buttons and leave() share one exit latch.
 */
#include "scenes/StandInScene.hpp"

#include "app/GameGlobals.hpp"
#include "engine/render/Label.hpp"
#include "scenes/LevelTable.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"

lumi::Ref<lumi::Scene> StandInScene::scene(const std::string& className, const std::string& title) {
    auto scene = lumi::Scene::create();
    auto layer = lumi::makeRef<StandInScene>();
    layer->m_className = className;
    layer->m_title = title;
    layer->m_level = levelNumberOfClass(className);
    layer->init();
    layer->setName(className);
    scene->addChild(layer);
    return scene;
}

bool StandInScene::init() {
    auto title = lumi::Label::createWithTTF(m_title + " (coming soon)", "JandaManateeSolid_0.ttf", 48);
    title->setName("standInTitle");
    title->setPosition(512, 420);
    addChild(title);
    auto hint = lumi::Label::createWithTTF("tap to go back", "JandaManateeSolid_0.ttf", 28);
    hint->setName("standInHint");
    hint->setPosition(512, 330);
    addChild(hint);

    if (m_level != 0) {
        // Level 3 keeps the number it was opened with, as the real one will.
        if (m_level != 3) whichLevel = m_level;
        // Created only after whichLevel is set, because the panel picks its buttons from it:
        // standing for level 2 it shows previous and next.
        auto panel = SettingPanel::create();
        panel->setName("settingPanel");
        settingPanel = panel.get();
        settingPanel->setOwner(this);
        addChild(panel, 100);
    }

    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void StandInScene::onTouchesEnded(const std::vector<lumi::Touch>&) { leave(); }
void StandInScene::onKeyBackClicked() { leave(); }

void StandInScene::leave() {
    // A tap that also pressed a panel button finds the exit claimed, or claims it first; either
    // way one scene change starts.
    if (!claimExit()) return;
    // These two class names lead to the main screen; every other name, levels included, leads to
    // the level screen.
    bool isMenu = m_className == "LevelScreen" || m_className == "StoryView";
    replaceWithRoundFade(1.0f, isMenu ? mainScreenScene() : levelScreenScene());
}
