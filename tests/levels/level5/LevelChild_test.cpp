// The game's side of runPhase4: a copy of this test binary started with this test alone plays the level
// and ends the process. In an ordinary test run there is nothing to play and it is skipped.

#include <gtest/gtest.h>

#include "support/LevelRun.hpp"

TEST(LevelChild, Run) {
    if (!lumi::test::playLevelIfAsked()) GTEST_SKIP() << "only in a copy started by runLevel";
}
