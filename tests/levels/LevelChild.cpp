// The game's side of the level harness (support/LevelHarness.hpp, support/LevelRun.hpp): a copy of a level
// test binary started with this test alone plays the level and ends the process. In an ordinary test run
// there is nothing to play and it is skipped. Every binary under tests/levels/ gets this source.

#include <gtest/gtest.h>

#include "support/LevelRun.hpp"

TEST(LevelChild, Run) {
    if (!lumi::test::playLevelIfAsked()) GTEST_SKIP() << "only in a copy started by runLevel";
}
