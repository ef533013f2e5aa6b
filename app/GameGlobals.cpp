/*
 * Defines the game's process-wide variables and restores them; each starting value stands here
 * twice, so change a definition and resetGlobals() together.
 */
#include "app/GameGlobals.hpp"

lumi::Size My_ScreenSize{1024, 768};
bool isIphone5 = false;
int32_t I5_Width = 0;
float scaleX = 1.0f;
float ScalePixels = 100.0f;
int32_t music = 1;
int32_t sfx = 1;
int32_t LanguageID = 13;
int32_t whichLevel = 0;

namespace game {
void resetGlobals() {
    My_ScreenSize = {1024, 768};
    isIphone5 = false;
    I5_Width = 0;
    scaleX = 1.0f;
    ScalePixels = 100.0f;
    music = 1;
    sfx = 1;
    LanguageID = 13;
    whichLevel = 0;
}
}  // namespace game
