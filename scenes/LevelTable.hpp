#pragma once
// The game's levels in one table: number, scene class name and factory. The navigation (level screen,
// button bar), the stand-in screens, the monkey and the test support all read it, so adding a level is
// one row in levels/LevelTable.cpp.
//
//   levelTable()           every row, by level number 1-5
//   levelRow(k)            the row of level k, null for any other number
//   levelNumberOfClass(c)  the number of the level whose scene class is c, 0 for none
//
// The rows live in levels/ (they name the level classes); this header only declares them, so scenes/
// reads the table without including anything of levels/.

#include <span>
#include <string_view>

#include "engine/core/Scene.hpp"

struct LevelRow {
    int number = 0;                                 // 1-5, the order of the level screen and the bar
    const char* className = "";                     // the scene class, also the layer's node name
    lumi::Ref<lumi::Scene> (*factory)() = nullptr;  // a new scene holding a new level layer
};

// Every row, in level order (defined in levels/LevelTable.cpp).
std::span<const LevelRow> levelTable();

// The row of level k; null when there is no such level.
const LevelRow* levelRow(int k);

// The level number whose scene class is className; 0 when no level has that class.
int levelNumberOfClass(std::string_view className);
