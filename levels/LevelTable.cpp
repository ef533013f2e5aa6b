// The level table: one row per level. A level replaces its stand-in by changing its own include slot and
// its own row (each level's lines stand apart, so the five can change without touching each other).

#include "scenes/LevelTable.hpp"

// level 1
#include "levels/level1/Phase1.hpp"
// level 2
#include "levels/level2/Phase2.hpp"
// level 3
#include "levels/level3/Phase3.hpp"
// level 4
#include "levels/level4/Phase5.hpp"
// level 5
#include "levels/level5/Phase4.hpp"
// end of the level includes

namespace {

const LevelRow kLevelRows[] = {
    // level 1: anesthesia
    {1, "Phase1", [] { return Phase1::scene(); }},
    // level 2: nose surgery
    {2, "Phase2", [] { return Phase2::scene(); }},
    // level 3: injections
    {3, "Phase3", [] { return Phase3::scene(); }},
    // level 4: spa
    {4, "Phase5", [] { return Phase5::scene(); }},
    // level 5: make-over
    {5, "Phase4", [] { return Phase4::scene(); }},
    // end of the levels
};

}  // namespace

std::span<const LevelRow> levelTable() { return kLevelRows; }

const LevelRow* levelRow(int k) {
    for (const LevelRow& row : kLevelRows)
        if (row.number == k) return &row;
    return nullptr;
}

int levelNumberOfClass(std::string_view className) {
    for (const LevelRow& row : kLevelRows)
        if (className == row.className) return row.number;
    return 0;
}
