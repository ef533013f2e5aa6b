#pragma once
// Process-wide variables shared by the scenes. Scenes come and go; these outlive them.
// Initial values are the values at process start; launch sets the screen metrics.
// (`mydata`, the skeleton-data table, lives with the skeleton cache in app/SkeletonCache.hpp.)

#include <cstdint>

#include "engine/core/Math.hpp"

extern lumi::Size My_ScreenSize;  // design space size, (1024, 768) from launch on
extern bool isIphone5;            // wide-layout flag; launch sets it and nothing clears it
extern int32_t I5_Width;          // horizontal inset of the menu layouts
extern float scaleX;              // horizontal squeeze of some sprites; 0.85 from launch on
extern float ScalePixels;         // banner-squeeze target in percent; 100 = none
extern int32_t music;             // 1 = background music on
extern int32_t sfx;               // 1 = sound effects on
extern int32_t LanguageID;        // current language number
extern int32_t whichLevel;        // level being played, 1-5

namespace game {
// Puts every variable back to its process-start value (tests start each run clean).
void resetGlobals();
}  // namespace game
