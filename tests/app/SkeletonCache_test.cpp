/*
 * Builds skeleton nodes from the real assets and checks two layers of memory: the data cached in
 * the process, seen through file read counts, and the bookkeeping in the settings store, seen
 * through its keys. Both outlive a single node, so the fixture empties them around each test. The
 * store may claim that an atlas is loaded when the process holds nothing, and the last test covers
 * that case.
 */
#include "app/SkeletonCache.hpp"

#include <gtest/gtest.h>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/UserDefault.hpp"
#include "support/GameRunner.hpp"

namespace {

class SkeletonCacheTest : public ::testing::Test {
protected:
    // Read counts and cache are reset together: with a filled cache the first node would read no
    // file, and with old counts the expected 1 would be wrong. The old store is dropped so that
    // its flags cannot reach this test.
    void SetUp() override {
        lumi::FileUtils::getInstance()->setAssetsDirectory(lumi::test::assetsDirectory());
        m_data = lumi::test::removedWhenReleased(lumi::test::makeTempDirectory("lumi_cache"));
        lumi::FileUtils::getInstance()->setWritablePath(m_data->path);
        lumi::FileUtils::getInstance()->resetRecords();
        lumi::UserDefault::destroyInstance();
        game::clearSkeletonCache();
    }
    void TearDown() override {
        game::clearSkeletonCache();
        lumi::UserDefault::destroyInstance();
        lumi::Director::getInstance()->end();
    }
    // The folder lives as long as this pointer. The fixture is destroyed after TearDown, so the
    // store is dropped before its folder goes.
    std::shared_ptr<const lumi::test::TempFolder> m_data;
    // Reads are counted under the full path, so the name is resolved first.
    int reads(const char* name) {
        return lumi::FileUtils::getInstance()->getReadCount(
            lumi::FileUtils::getInstance()->fullPathForFilename(name));
    }
};

TEST_F(SkeletonCacheTest, FilesAreReadOncePerRunAndNodesAnimateIndependently) {
    auto first = game::makeSkeletonNode("Girl.json", "Girl.atlas", 1);
    auto second = game::makeSkeletonNode("Girl.json", "Girl.atlas", 1);
    ASSERT_FALSE(first->isEmpty());
    ASSERT_FALSE(second->isEmpty());
    EXPECT_EQ(reads("Girl.json"), 1);
    EXPECT_EQ(reads("Girl.atlas"), 1);
    // Both nodes use data from one read, yet a track started on the first must stay empty on the
    // second.
    first->setAnimation(1, "Lipsing", true);
    EXPECT_NE(first->getCurrent(1), nullptr);
    EXPECT_EQ(second->getCurrent(1), nullptr);

    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("SpineDataFlag_Girl.atlas"));
    // The atlas takes the slot SpineIndex held, 1, and its name goes under the key SpineResetData
    // held, 1000. Then both counters move up by one, to 2 and 1001, ready for the next atlas.
    EXPECT_EQ(store->getIntegerForKey("SpineDataIndexNumber_Girl.atlas"), 1);
    EXPECT_EQ(store->getStringForKey("1000"), "Girl.atlas");
    EXPECT_EQ(store->getIntegerForKey("SpineResetData"), 1001);
    EXPECT_EQ(store->getIntegerForKey("SpineIndex"), 2);

    // A second atlas takes the next slot; a node made after the first ones are gone still gets data.
    first.reset();
    second.reset();
    auto doctor = game::makeSkeletonNode("doctor.json", "doctor.atlas", 1);
    EXPECT_EQ(store->getIntegerForKey("SpineDataIndexNumber_doctor.atlas"), 2);
    auto again = game::makeSkeletonNode("Girl.json", "Girl.atlas", 1);
    EXPECT_FALSE(again->isEmpty());
    // Still one read after all Girl nodes were released: the cache, not the nodes, keeps the data.
    EXPECT_EQ(reads("Girl.atlas"), 1);
}

TEST_F(SkeletonCacheTest, AFailedLoadGivesAnEmptyNodeAndIsTriedAgain) {
    auto broken = game::makeSkeletonNode("Girl.json", "no-such.atlas", 1);
    EXPECT_TRUE(broken->isEmpty());
    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("SpineDataFlag_no-such.atlas"));
    // A failed load must use up no slot and no list entry, so both counters keep their starting
    // values, and without a flag the atlas does not pass for loaded.
    EXPECT_EQ(store->getIntegerForKey("SpineIndex"), 1);
    EXPECT_EQ(store->getIntegerForKey("SpineResetData"), 1000);
    bool logged = false;
    for (const auto& e : lumi::logging::entries())
        if (e.text == "Error reading atlas file.") logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(SkeletonCacheTest, AStoredSlotIsTrustedOnlyWhenItHoldsData) {
    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    store->setBoolForKey("IsAppOpenFirsTime_Spine", true);
    store->setIntegerForKey("SpineIndex", 1);
    store->setIntegerForKey("SpineResetData", 1000);
    // The cache is emptied in each round, so none of these slots holds data although the flag says
    // so. Slots below the range or far above it must lead to a fresh load, not to an empty node.
    for (int badSlot : {0, 5, 250, -3}) {
        store->setBoolForKey("SpineDataFlag_Girl.atlas", true);
        store->setIntegerForKey("SpineDataIndexNumber_Girl.atlas", badSlot);
        game::clearSkeletonCache();
        auto node = game::makeSkeletonNode("Girl.json", "Girl.atlas", 1);
        EXPECT_FALSE(node->isEmpty()) << badSlot;
    }
}

}  // namespace
