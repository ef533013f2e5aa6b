// Particles drawn for real, off-screen: each one a quad of its size and colour where the simulation
// put it, turned by its rotation and faded by the node's opacity.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi {
namespace {

// Draws one-particle systems on an off-screen device and reads pixels back. The fixture sets up
// the device, a scene and the director; still() adds motionless systems to that scene; the test
// steps a few frames of this length, renders the scene to an image and samples points on either
// side of the expected edges.
constexpr float kFrame = 1.0f / 60.0f;

class ParticleDrawTest : public ::testing::Test {
protected:
    // GoogleTest still calls TearDown after a skip here, so TearDown also runs with m_scene null
    // and no device set.
    void SetUp() override {
        logging::setEchoToStderr(false);
        if (!::lumi::testing::sharedDevice()) GTEST_SKIP() << "no off-screen GPU device here";
        Renderer::getInstance().setDevice(::lumi::testing::sharedDevice());
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
    }

    void TearDown() override {
        m_scene.reset();
        Director::getInstance()->end();
        TextureCache::getInstance()->removeAllTextures();
        // The device is detached last, after the director has ended and the texture cache is
        // emptied.
        Renderer::getInstance().setDevice(nullptr);
    }

    // A red particle of 40 units that stays where it is born, on a white texture.
    Ref<ParticleSystem> still(Vec2 at, float rotation) {
        ParticleConfig c;
        c.maxParticles = 1;
        c.lifespan = 10;
        // Equal start and finish values keep size, colour and rotation independent of the
        // particle's age.
        c.startSize = c.finishSize = 40;
        c.startColor = c.finishColor = {1, 0, 0, 1};
        c.rotationStart = c.rotationEnd = rotation;
        auto sys = ParticleSystem::createWithConfig(c);
        // One particle over a 10 second life would give a rate of 0.1 a second, too slow for a
        // three-frame test. At 60 a second one is due each frame, and maxParticles still holds the
        // count at one.
        sys->setEmissionRate(60);
        sys->setTexture(TextureCache::getInstance()->addImage(std::string(LUMI_SOURCE_DIR) +
                                                              "/tests/fixtures/particles/spark.png"));
        sys->setPosition(at);
        m_scene->addChild(sys);
        return sys;
    }

    Ref<Scene> m_scene;
};

TEST_F(ParticleDrawTest, QuadsShowSizeColourRotationAndOpacity) {
    auto plain = still({200, 300}, 0);
    auto turned = still({500, 300}, 45);
    auto faded = still({800, 300}, 0);
    faded->setOpacity(128);
    ASSERT_NE(plain->getTexture(), nullptr);
    for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(kFrame);
    ASSERT_EQ(plain->getParticleCount(), 1u);

    auto img = Renderer::getInstance().renderToImage(m_scene.get(), {1024, 768});
    ASSERT_TRUE(img);
    // Design y is up; image rows go down.
    auto at = [&](float x, float y) { return img->at(int(x), int(767 - y)); };
    const Color4B red{255, 0, 0, 255}, black{0, 0, 0, 255};
    struct Row {
        const char* name;
        Vec2 point;
        Color4B want;
    };
    // The half width is 20, so the plain square spans x 180 to 220: 217 is inside and 223 outside.
    // Turned by 45 degrees, its tips reach 20 * 1.414 = 28.3 from the centre, which covers (526,
    // 300). The point (517, 317) has offsets adding up to 34, so it falls outside.
    const Row rows[] = {
        {"centre", {200, 300}, red},
        {"inside the edge", {217, 283}, red},
        {"outside the edge", {223, 300}, black},
        {"turned: corner cut off", {517, 317}, black},
        {"turned: tip reaches past the square", {526, 300}, red},
        {"faded to half", {800, 300}, {128, 0, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Color4B got = at(row.point.x, row.point.y);
        // Each channel may differ by a few steps, which leaves room for rounding in blending.
        EXPECT_TRUE(::lumi::testing::near(got, row.want, 6))
            << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

}  // namespace
}  // namespace lumi
