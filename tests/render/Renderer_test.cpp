// The design-to-window mapping: exact fit (each axis stretched on its own), applied to the whole frame,
// and its inverse for pointer input.

#include "engine/render/Renderer.hpp"

#include <gtest/gtest.h>

#include "engine/core/AppConfig.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Sprite.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

class RendererTest : public RenderTest {};

TEST_F(RendererTest, WindowPointsMapToDesignUnitsPerAxis) {
    const struct {
        PixelSize window;
        Vec2 point, design;
    } rows[] = {
        {{1024, 768}, {0, 0}, {0, 768}},
        {{1024, 768}, {1024, 768}, {1024, 0}},
        {{800, 600}, {400, 300}, {512, 384}},
        {{1920, 1080}, {1920, 0}, {1024, 768}},  // 16:9 stretched, nothing cropped
        {{600, 800}, {150, 600}, {256, 192}},    // portrait
    };
    for (auto& row : rows) {
        Vec2 d = Renderer::windowToDesign(row.point, row.window);
        EXPECT_NEAR(d.x, row.design.x, 1e-3f);
        EXPECT_NEAR(d.y, row.design.y, 1e-3f);
        // The forward mapping takes it back to the same pixel.
        Vec2 back = Renderer::designToTarget(appConfig().designSize, row.window).apply(d);
        EXPECT_NEAR(back.x, row.point.x, 1e-2f);
        EXPECT_NEAR(back.y, row.point.y, 1e-2f);
    }
}

// A 16:9 window shows the whole design space stretched: the four corner markers land in the corners.
TEST_F(RendererTest, AFrameFillsAWindowOfAnyShape) {
    WindowOptions opt;
    opt.width = 640;
    opt.height = 360;
    opt.vsync = false;
    auto window = Window::create(opt);
    ASSERT_TRUE(window);
    Renderer::getInstance().setDevice(&window->device());
    TextureCache::getInstance()->removeAllTextures();  // uploaded again on this device
    const struct {
        Vec2 anchor, position;
        Color4B color;
    } corners[] = {{{0, 0}, {0, 0}, kRed},
                   {{1, 0}, {1024, 0}, kGreen},
                   {{0, 1}, {0, 768}, kBlue},
                   {{1, 1}, {1024, 768}, kYellow}};
    for (auto& c : corners) {
        auto s = Sprite::create("white.png");
        s->setScale(4);  // 64 x 64 design units = 40 x 30 pixels here
        s->setAnchorPoint(c.anchor);
        s->setPosition(c.position);
        s->setColor({c.color.r, c.color.g, c.color.b});
        scene->addChild(s);
    }
    Renderer::getInstance().drawFrame(scene.get());
    auto img = window->device().readPixels();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->size(), (PixelSize{640, 360}));
    EXPECT_TRUE(near(img->at(20, 345), kRed, 2));     // bottom left
    EXPECT_TRUE(near(img->at(620, 345), kGreen, 2));  // bottom right
    EXPECT_TRUE(near(img->at(20, 15), kBlue, 2));     // top left
    EXPECT_TRUE(near(img->at(620, 15), kYellow, 2));  // top right
    EXPECT_TRUE(near(img->at(45, 345), kBlack, 0)) << "64 units are 40 pixels wide";
    EXPECT_TRUE(near(img->at(20, 325), kBlack, 0)) << "and 30 pixels high";
    window->device().present();
    scene->removeAllChildren();
    TextureCache::getInstance()->removeAllTextures();
    Renderer::getInstance().setDevice(nullptr);
}

// A window frame that would look exactly as the one on screen is not drawn again; any change is drawn in
// the same frame.
TEST_F(RendererTest, AStillFrameIsNotDrawnAgainButEveryChangeIs) {
    WindowOptions opt;
    opt.width = 320;
    opt.height = 180;
    opt.vsync = false;
    opt.hidden = true;
    auto window = Window::create(opt);
    ASSERT_TRUE(window);
    Renderer& renderer = Renderer::getInstance();
    renderer.setDevice(&window->device());
    TextureCache::getInstance()->removeAllTextures();
    auto sprite = Sprite::create("white.png");
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    auto target = RenderTexture::create(32, 32);
    target->setPosition(600, 400);
    scene->addChild(target);

    EXPECT_TRUE(renderer.drawFrameIfChanged(scene.get())) << "the first frame on a device";
    const struct {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } rows[] = {
        {"nothing changed", [] {}, false},
        {"still nothing", [] {}, false},
        {"a sprite moved", [&] { sprite->setPosition(201, 200); }, true},
        {"tinted",
         [&] {
             sprite->setColor({255, 0, 0});
         },
         true},
        {"faded", [&] { sprite->setOpacity(128); }, true},
        {"a new picture", [&] { sprite->setTexture("quad.png"); }, true},
        {"hidden", [&] { sprite->setVisible(false); }, true},
        {"still again", [] {}, false},
        {"painted into a target",
         [&] {
             target->beginWithClear(0, 1, 0, 1);
             target->end();
         },
         true},
        {"a redraw asked for (window exposed)", [&] { renderer.requestRedraw(); }, true},
        {"and still once more", [] {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        const uint64_t callsBefore = window->device().drawCallCount();
        EXPECT_EQ(renderer.drawFrameIfChanged(scene.get()), row.drawn);
        if (!row.drawn) {
            EXPECT_EQ(window->device().drawCallCount(), callsBefore) << "nothing sent to the GPU";
        }
    }
    // What is on screen is the last frame drawn: the hidden sprite is gone, the target shows green.
    auto img = window->device().readPixels();
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(img->at(int(600 * 320 / 1024.0), int(180 - 400 * 180 / 768.0)), kGreen, 2));
    scene->removeAllChildren();
    TextureCache::getInstance()->removeAllTextures();
    renderer.setDevice(nullptr);
}

}  // namespace
}  // namespace lumi::testing
