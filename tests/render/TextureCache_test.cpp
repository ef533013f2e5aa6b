// The texture cache's lifetime: what a scene change lets go, what it keeps, and that a dropped picture
// comes back when a later scene shows it again.

#include "engine/render/TextureCache.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/TransitionScene.hpp"
#include "engine/render/Sprite.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

class TextureCacheTest : public RenderTest {
protected:
    static Ref<Scene> sceneShowing(std::initializer_list<const char*> files) {
        auto s = Scene::create();
        for (const char* f : files) {
            auto sprite = Sprite::create(f);
            sprite->setPosition(512, 384);
            s->addChild(sprite);
        }
        return s;
    }
    static bool cached(const char* file) { return TextureCache::getInstance()->getTextureForKey(file) != nullptr; }
};

TEST_F(TextureCacheTest, ASceneChangeDropsWhatNoLiveSceneShows) {
    frames(1);  // the fixture's first scene has come in
    scene->addChild(Sprite::create("quad.png"));
    scene->addChild(Sprite::create("dot.png"));
    // Loaded and let go during the scene, as a texture swap leaves the old picture behind.
    TextureCache::getInstance()->addImage("tall.png");
    TextureCache::getInstance()->addImage("white.png");
    TextureCache::getInstance()->keepAcrossScenes("white.png");
    frames(2);
    EXPECT_TRUE(cached("tall.png")) << "nothing is dropped while no scene changes";

    // Through a transition: while it runs both scenes hold their pictures; the one only the cache held goes.
    Director::getInstance()->replaceScene(TransitionScene::create(0.5f, sceneShowing({"dot.png", "bar.png"})));
    frames(1);
    EXPECT_TRUE(cached("quad.png")) << "the outgoing scene still shows it";
    EXPECT_TRUE(cached("bar.png"));
    EXPECT_FALSE(cached("tall.png"));

    scene.reset();  // the fixture's reference would keep the old scene alive
    frames(40);
    EXPECT_FALSE(Director::getInstance()->isTransitionRunning());
    EXPECT_FALSE(cached("quad.png")) << "the scene that showed it has gone";
    EXPECT_TRUE(cached("dot.png")) << "both scenes show it: the same texture carries on";
    EXPECT_TRUE(cached("bar.png"));
    EXPECT_TRUE(cached("white.png")) << "kept across scenes";

    // A dropped picture is read again when a later scene shows it, and draws.
    Director::getInstance()->replaceScene(sceneShowing({"quad.png"}));
    frames(1);
    EXPECT_TRUE(cached("quad.png"));
    EXPECT_FALSE(cached("bar.png"));
    auto img = Renderer::getInstance().renderToImage(Director::getInstance()->getRunningScene(), {1024, 768});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->at(512 - 16, 384 + 8), kBlue) << "quad.png's bottom-left quarter, below and left of the centre";
}

TEST_F(TextureCacheTest, PicturesDecodeAwayFromTheEngineThreadAndGoUpOneSliceAtATime) {
    GpuDevice& device = *sharedDevice();
    for (const char* f : {"quad.png", "bar.png", "tall.png", "dot.png", "button.png", "button_pressed.png"})
        scene->addChild(Sprite::create(f));
    EXPECT_EQ(TextureCache::getInstance()->pendingUploads(), 6u);
    // With no time to spare each call still uploads one finished picture, and never more.
    while (TextureCache::getInstance()->pendingUploads() > 0) {
        EXPECT_LE(TextureCache::getInstance()->uploadDecoded(device, 0), 1);
        std::this_thread::yield();
    }
    for (const char* f : {"quad.png", "bar.png", "button.png"})
        EXPECT_NE(TextureCache::getInstance()->getTextureForKey(f)->gpuIfPresent(device), nullptr) << f;

    // Drawn at once after it is asked for: the frame waits for that picture (or decodes it itself).
    scene->removeAllChildren();
    auto bar = Sprite::create("white.png");
    bar->setPosition(512, 384);
    scene->addChild(bar);
    auto img = snapshot();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->at(512, 384), kWhite);
}

TEST_F(TextureCacheTest, APictureLetGoBeforeItsDecodeFinishedIsForgotten) {
    frames(1);
    scene->addChild(Sprite::create("quad.png"));
    scene->removeAllChildren();
    Director::getInstance()->replaceScene(sceneShowing({"bar.png"}));
    scene.reset();
    frames(1);
    EXPECT_FALSE(cached("quad.png"));
    auto img = Renderer::getInstance().renderToImage(Director::getInstance()->getRunningScene(), {1024, 768});
    ASSERT_TRUE(img);
    EXPECT_EQ(TextureCache::getInstance()->pendingUploads(), 0u);
    EXPECT_EQ(img->at(512, 384 + 10), kBlue) << "bar.png's lower half";
}

// Hides the outgoing scene half way, as the game's round fade does behind its mask.
class HidingTransition : public TransitionScene {
public:
    static Ref<HidingTransition> create(float t, Ref<Scene> in) {
        auto tr = makeRef<HidingTransition>();
        return tr->initWithDuration(t, std::move(in)) ? tr : nullptr;
    }

protected:
    void startTransition() override {
        runAction(Sequence::create(DelayTime::create(getDuration() / 2),
                                   CallFunc::create([this] { getOutScene()->setVisible(false); }),
                                   DelayTime::create(getDuration() / 2), CallFunc::create([this] { finish(); })));
    }
};

TEST_F(TextureCacheTest, TheOutgoingScenesOwnPicturesLeaveTheDeviceOnceTheFadeHidesIt) {
    GpuDevice& device = *sharedDevice();
    auto gpuCopy = [&](const char* file) {
        return TextureCache::getInstance()->getTextureForKey(file)->gpuIfPresent(device) != nullptr;
    };
    frames(1);
    auto shared = Sprite::create("dot.png");
    scene->addChild(Sprite::create("quad.png"));
    scene->addChild(shared);
    ASSERT_TRUE(snapshot());
    ASSERT_TRUE(gpuCopy("quad.png"));

    // The incoming scene shows dot.png too, one sprite handing its texture to another (no cache lookup).
    auto incoming = sceneShowing({"bar.png"});
    auto handed = Sprite::createWithTexture(TexturePtr(shared->getTexture()));
    incoming->addChild(handed);
    Director::getInstance()->replaceScene(HidingTransition::create(1.0f, incoming));
    frames(20);
    ASSERT_TRUE(snapshot());
    EXPECT_TRUE(gpuCopy("quad.png")) << "the outgoing scene is still drawn";
    frames(20);
    ASSERT_FALSE(scene->isVisible());
    EXPECT_FALSE(gpuCopy("quad.png")) << "only the hidden scene showed it";
    EXPECT_TRUE(gpuCopy("dot.png")) << "the incoming scene shows it as well";
    EXPECT_TRUE(cached("quad.png")) << "the entry stays while a live sprite holds it";

    // Asked for again, it is decoded again and draws as before.
    scene.reset();
    frames(40);
    Director::getInstance()->replaceScene(sceneShowing({"quad.png"}));
    frames(1);
    auto img = Renderer::getInstance().renderToImage(Director::getInstance()->getRunningScene(), {1024, 768});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->at(512 - 16, 384 + 8), kBlue);
}

TEST_F(TextureCacheTest, APushedSceneKeepsTheCoveredScenesPictures) {
    scene->addChild(Sprite::create("quad.png"));
    frames(1);
    Director::getInstance()->pushScene(sceneShowing({"bar.png"}));
    frames(1);
    EXPECT_TRUE(cached("quad.png")) << "the covered scene comes back with popScene";
    Director::getInstance()->popScene();
    frames(1);
    EXPECT_TRUE(cached("quad.png"));
    EXPECT_FALSE(cached("bar.png"));
}

}  // namespace
}  // namespace lumi::testing
