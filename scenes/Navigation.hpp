#pragma once
// Where each way out of a screen leads: one place for the game's navigation table.

#include "engine/core/Scene.hpp"

lumi::Ref<lumi::Scene> mainScreenScene();
lumi::Ref<lumi::Scene> storyViewScene();
lumi::Ref<lumi::Scene> levelScreenScene();
// Level k's scene: 1 Phase1, 2 Phase2, 3 Phase3, 4 Phase5, 5 Phase4; nothing for any other number.
lumi::Ref<lumi::Scene> levelSceneFor(int whichLevel);
