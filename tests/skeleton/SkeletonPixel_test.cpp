// The fixture skeleton drawn by the real renderer off-screen: regions, the weighted mesh, an additive
// slot, draw order and the node's colour and opacity.

#include <gtest/gtest.h>

#include "SkeletonFixture.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi {
namespace {

constexpr Color4B kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Texel colours of hero.png's regions.
constexpr Color4B kBody{208, 128, 96, 255}, kCape{48, 80, 192, 255}, kMouth{160, 32, 32, 255};

// A running scene drawn on the shared off-screen device. The fixture's images are read from the
// fixture folder by absolute path, so no assets directory is involved.
class SkeletonPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testing::sharedDevice(), nullptr) << "no GPU device";
        TextureCache::getInstance()->removeAllTextures();
        Renderer::getInstance().setDevice(testing::sharedDevice());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        Director::getInstance()->end();
        TextureCache::getInstance()->removeAllTextures();
        Renderer::getInstance().setDevice(nullptr);
        EXPECT_EQ(RefCounted::liveObjects(), 0) << "objects left alive after the test";
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    std::optional<Image> snapshot(Color4B clear) {
        return Renderer::getInstance().renderToImage(scene.get(), {1024, 768}, clear);
    }
    Ref<SkeletonAnimation> addHero(Vec2 at, float scale) {
        auto node = SkeletonAnimation::createWithFiles(test::skeletonFixture("hero.json"),
                                                       test::skeletonFixture("hero.atlas"));
        node->setPosition(at);
        node->setScale(scale);
        scene->addChild(node);
        return node;
    }
    // Pixel at a point of skeleton space for a node at `at` with uniform `scale`.
    static Color4B at(const Image& img, Vec2 origin, float scale, Vec2 p) {
        Vec2 d{origin.x + p.x * scale, origin.y + p.y * scale};
        return img.at(static_cast<int>(d.x), static_cast<int>(768 - d.y));
    }

    Ref<Scene> scene;
};

TEST_F(SkeletonPixelTest, DrawsAttachmentsInDrawOrder) {
    const Vec2 origin{300, 384};
    auto hero = addHero(origin, 4);
    frames(2);
    auto img = snapshot(kBlack);
    ASSERT_TRUE(img);
    struct Probe {
        const char* what;
        Vec2 p;  // skeleton space
        Color4B want;
    } probes[] = {
        {"body above the cape", {6, 13}, kBody},
        {"cape over the body", {0, 0}, kCape},
        {"cape corner held by the arm", {-8, 8}, kCape},
        {"mouth over the body", {0, 11}, kMouth},
        {"hand adds its tinted colour", {17, 0}, {240, 96, 0, 255}},  // f0c0a0 x ff8000
        {"nothing left of the figure", {-14, 0}, kBlack},
    };
    for (const auto& pr : probes)
        EXPECT_TRUE(testing::near(at(*img, origin, 4, pr.p), pr.want, 3))
            << pr.what << ": got " << int(at(*img, origin, 4, pr.p).r) << "," << int(at(*img, origin, 4, pr.p).g)
            << "," << int(at(*img, origin, 4, pr.p).b);

    // Past half a second of Idle the root has stepped to (10, 20): the figure is drawn there.
    hero->setAnimation(0, "Idle", false);
    frames(40);
    hero->setTimeScale(0);
    img = snapshot(kBlack);
    ASSERT_TRUE(img);
    EXPECT_TRUE(testing::near(at(*img, origin, 4, {16, 33}), kBody, 3));
    EXPECT_TRUE(testing::near(at(*img, origin, 4, {-6, -14}), kBlack, 3));
}

TEST_F(SkeletonPixelTest, NodeColourAndOpacityTintTheFigure) {
    const Vec2 origin{600, 384};
    auto shadow = addHero(origin, 4);
    shadow->setColor({0, 0, 0});
    shadow->setOpacity(150);
    frames(2);
    auto img = snapshot(kWhite);
    ASSERT_TRUE(img);
    // Black at 150/255 over white.
    EXPECT_TRUE(testing::near(at(*img, origin, 4, {6, 13}), {105, 105, 105, 255}, 3));
    EXPECT_TRUE(testing::near(at(*img, origin, 4, {-14, 0}), kWhite, 3));
}

}  // namespace
}  // namespace lumi
