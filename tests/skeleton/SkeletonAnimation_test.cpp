/*
 * Runs skeleton nodes on a live scene, stepping the director by hand in fixed frames so that track
 * times can be predicted. A node is created from files or from shared data, added to the scene,
 * given animations on numbered tracks, and then read back through its pose, bounds and JSON
 * description. Failed loads are expected to give a usable empty node instead of null. The tests
 * rely on a node advancing only while it is in the scene, and on its first frame there only
 * scheduling the update.
 */
#include "engine/skeleton/SkeletonAnimation.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SkeletonFixture.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {
namespace {

// The tests turn frame counts into times with this step: n frames after adding a node give n - 1
// advances.
constexpr float kFrame = 1.0f / 60;

// A running scene on the director, torn down with everything it held.
class SkeletonNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        Director::getInstance()->mainLoop(kFrame);
    }
    // The fixture lets go of its own reference first, so that it is not what keeps the scene alive
    // once the director ends.
    void TearDown() override {
        m_scene.reset();
        Director::getInstance()->end();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    // The node comes back outside the scene; a test has to add it to m_scene before frames() can
    // advance it.
    Ref<SkeletonAnimation> hero() {
        return SkeletonAnimation::createWithFiles(test::skeletonFixture("hero.json"),
                                                  test::skeletonFixture("hero.atlas"));
    }

    Ref<Scene> m_scene;
};

TEST_F(SkeletonNodeTest, PlaysWhileRunningFrameByFrame) {
    auto node = hero();
    ASSERT_FALSE(node->isEmpty());
    EXPECT_STREQ(node->typeName(), "SkeletonAnimation");
    m_scene->addChild(node);
    ASSERT_TRUE(node->setAnimation(1, "Idle", true));
    frames(31);  // the first frame after adding only schedules the update
    Bone* arm = node->getSkeleton()->findBone("arm");
    // 30 advances of 1/60 make 0.5. The tolerance admits one frame either way, with a little slack
    // for rounding.
    EXPECT_NEAR(node->getCurrent(1)->trackTime(), 0.5f, kFrame * 1.01f);
    // Compared with the track's actual time rather than 0.5, so the one-frame allowance above does
    // not loosen this check.
    EXPECT_NEAR(arm->rotation, 90 * node->getCurrent(1)->trackTime(), 1e-3);
    // The arm sits 10 along x from the root, so 10 + 10 = 20.
    EXPECT_NEAR(arm->worldPosition().x, 20, 1e-3);  // root at (10, 20) by then

    node->setTimeScale(0);
    float held = node->getCurrent(1)->trackTime();
    frames(10);
    EXPECT_FLOAT_EQ(node->getCurrent(1)->trackTime(), held);

    // Off the stage the node does not advance.
    node->setTimeScale(1);
    // The time scale is back at 1 by now, so only leaving the scene can explain a track that
    // stands still. The local reference keeps the node alive.
    node->removeFromParent();
    frames(10);
    EXPECT_FLOAT_EQ(node->getCurrent(1)->trackTime(), held);
}

TEST_F(SkeletonNodeTest, BoundingBoxCoversTheSetupPoseAroundThePosition) {
    auto node = hero();
    m_scene->addChild(node);
    // Setup pose spans x -10..20, y -17..15 around the skeleton's origin.
    EXPECT_EQ(node->getContentSize(), Size(30, 32));
    node->setPosition(200, 100);
    // The position marks the skeleton's origin, not the box corner: 200 - 10 = 190 and 100 - 17 =
    // 83.
    EXPECT_EQ(node->getBoundingBox(), Rect(190, 83, 30, 32));
    // Scaling works outward from the origin, so the corner moves too: 200 - 10 * 2 = 180 and 100 -
    // 17 * 0.5 = 91.5. The size becomes 30 * 2 by 32 * 0.5.
    node->setScale(2, 0.5f);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), 180, 1e-3);
    EXPECT_NEAR(box.minY(), 91.5f, 1e-3);
    EXPECT_NEAR(box.size.width, 60, 1e-3);
    EXPECT_NEAR(box.size.height, 16, 1e-3);
    // The skeleton's origin lands on the position.
    Vec2 origin = node->getNodeToParentTransform().apply(node->getAnchorPointInPoints());
    EXPECT_NEAR(origin.x, 200, 1e-3);
    EXPECT_NEAR(origin.y, 100, 1e-3);
    // These bounds are in the node's own space, so the position and scale set above leave them
    // alone.
    EXPECT_EQ(node->getSkeletonBounds(), Rect(0, 0, 30, 32));
}

TEST_F(SkeletonNodeTest, DescribeListsEachTracksCurrentAndQueuedNames) {
    auto node = hero();
    m_scene->addChild(node);
    node->setAnimation(0, "Idle", true);
    node->setAnimation(1, "Lipsing", false);
    node->addAnimation(1, "Idle", false);
    node->addAnimation(1, "Lipsing", false);
    // Six advances, about 0.1 s, stay well inside the half second of Lipsing, so both queued
    // entries are still waiting.
    frames(7);
    nlohmann::json out;
    node->describe(out);
    EXPECT_EQ(out["skeleton"], test::skeletonFixture("hero.json"));
    ASSERT_EQ(out["animations"].size(), 2u);
    EXPECT_EQ(out["animations"][0]["track"], 0);
    EXPECT_EQ(out["animations"][0]["current"], "Idle");
    EXPECT_EQ(out["animations"][0]["loop"], true);
    EXPECT_EQ(out["animations"][0]["queued"], nlohmann::json::array());
    EXPECT_EQ(out["animations"][1]["current"], "Lipsing");
    // nlohmann::json turns a braced list of two plain strings into an array; it would make an
    // object only if each element were itself a name and value pair.
    EXPECT_EQ(out["animations"][1]["queued"], (nlohmann::json{"Idle", "Lipsing"}));
    EXPECT_GT(out["animations"][1]["time"].get<float>(), 0.0f);
}

TEST_F(SkeletonNodeTest, BadFilesGiveAnEmptyNodeAndTheExactLogLines) {
    struct Case {
        const char* name;
        std::string json, atlas;
        const char* line;
    } cases[] = {
        {"missing atlas", test::skeletonFixture("hero.json"), test::skeletonFixture("nope.atlas"),
         "Error reading atlas file."},
        {"malformed atlas", test::skeletonFixture("hero.json"), test::skeletonFixture("broken.atlas"),
         "Error reading atlas file."},
        {"missing skeleton", test::skeletonFixture("nope.json"), test::skeletonFixture("hero.atlas"),
         "Error reading skeleton data file."},
        {"malformed skeleton", test::skeletonFixture("broken.json"), test::skeletonFixture("hero.atlas"),
         "Error reading skeleton data file."},
        {"other version", test::skeletonFixture("old-version.json"), test::skeletonFixture("hero.atlas"),
         "Error reading skeleton data file."},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        // A failed load still returns a node, and the calls below must all be harmless on it, so
        // game code need not test for failure before using it.
        auto node = SkeletonAnimation::createWithFiles(c.json, c.atlas);
        ASSERT_TRUE(node) << c.name;
        EXPECT_TRUE(node->isEmpty()) << c.name;
        EXPECT_TRUE(log.has(c.line)) << c.name << "\n" << log.joined();
        m_scene->addChild(node);
        EXPECT_EQ(node->setAnimation(1, "Idle", false), nullptr);
        EXPECT_EQ(node->addAnimation(1, "Idle", false), nullptr);
        EXPECT_EQ(node->getCurrent(1), nullptr);
        node->clearTracks();
        node->setToSetupPose();
        // Two frames, because the first only schedules the update; the second really runs it on
        // the empty node.
        frames(2);
        EXPECT_EQ(node->getContentSize(), Size(0, 0));
        nlohmann::json out;
        node->describe(out);
        EXPECT_TRUE(out["skeleton"].is_null());
        EXPECT_EQ(out["animations"], nlohmann::json::array());
    }
    test::LogCapture log;
    auto empty = SkeletonAnimation::createWithData(nullptr);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(SkeletonNodeTest, SharedDataIsReadOnceAndNodesStayIndependent) {
    // Counts start from zero here, since other tests in the same process may have read these files
    // already.
    FileUtils::getInstance()->resetRecords();
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data);
    auto girl = SkeletonAnimation::createWithData(data);
    auto shadow = SkeletonAnimation::createWithData(data);
    m_scene->addChild(girl);
    m_scene->addChild(shadow);
    EXPECT_EQ(FileUtils::getInstance()->getReadCount(test::skeletonFixture("hero.json")), 1);
    EXPECT_EQ(FileUtils::getInstance()->getReadCount(test::skeletonFixture("hero.atlas")), 1);
    EXPECT_EQ(girl->getSkeletonData(), shadow->getSkeletonData());

    girl->setAnimation(1, "Lipsing", true);
    shadow->setAnimation(1, "Idle", false);
    shadow->setColor({0, 0, 0});
    shadow->setOpacity(150);
    // Twelve advances make 0.2 s: Idle has turned the shadow's arm to about 90 * 0.2 = 18, while
    // the girl's arm follows Lipsing to -30.
    frames(13);
    EXPECT_EQ(girl->getSkeleton()->findSlot("mouth")->attachment->name, "mouth_open");
    EXPECT_EQ(shadow->getSkeleton()->findSlot("mouth")->attachment->name, "mouth_closed");
    EXPECT_NEAR(girl->getSkeleton()->findBone("arm")->rotation, -30, 1e-3);
    EXPECT_GT(shadow->getSkeleton()->findBone("arm")->rotation, 10);

    // Resetting one node must not touch the tracks of the other, although both use the same data.
    shadow->setSlotsToSetupPose();
    shadow->clearTracks();
    EXPECT_EQ(girl->getCurrent(1)->animationName(), "Lipsing");
    // The scene holds references too, so the nodes must leave it before the resets can destroy
    // them. After that the local variable is the data's one owner.
    girl->removeFromParent();
    shadow->removeFromParent();
    girl.reset();
    shadow.reset();
    EXPECT_EQ(data->refCount(), 1);  // the nodes let go of the shared data
}

}  // namespace
}  // namespace lumi
