#pragma once
// Where each way out of a screen leads: one place for the game's navigation table.

#include "engine/core/Scene.hpp"

lumi::Ref<lumi::Scene> mainScreenScene();
lumi::Ref<lumi::Scene> storyViewScene();
lumi::Ref<lumi::Scene> levelScreenScene();
// Level k's scene by the level table (scenes/LevelTable.hpp); nothing for any other number.
lumi::Ref<lumi::Scene> levelSceneFor(int whichLevel);
