// Render targets: snapshots of subtrees, erase stamps with blend functions and channel masks, PNG files.

#include "engine/render/RenderTexture.hpp"

#include <gtest/gtest.h>

#include "engine/render/Sprite.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

class RenderTextureTest : public RenderTest {
protected:
    // A face-like subtree: a big blue-ish background and a layer with a child, under a squeezed layer.
    void buildScene() {
        layer = Node::create();
        layer->setScale(0.8f, 1.0f);  // the wide-screen squeeze scenes apply to their layer
        scene->addChild(layer);
        background = Sprite::create("white.png");
        background->setColor({40, 90, 200});
        background->setScale(64, 48);  // the whole picture
        background->setPosition(512, 384);
        layer->addChild(background);
        face = Node::create();
        face->setPosition(100, 50);
        face->setRotation(15);
        layer->addChild(face, 10);
        auto part = Sprite::create("quad.png");
        part->setPosition(400, 300);
        part->setScale(3);
        face->addChild(part);
        rt = RenderTexture::create(1024, 768);
        rt->setPosition(512, 384);
        rt->getSprite()->setBlendFunc(BlendFunc::alphaNonPremultiplied());
        layer->addChild(rt, 15);
    }

    void TearDown() override {
        layer.reset(), face.reset(), background.reset(), rt.reset();
        RenderTest::TearDown();
    }

    void takeSnapshot() {
        rt->clear(0, 0, 0, 0);
        rt->begin();
        rt->visitNode(background.get());
        rt->visitNode(face.get());
        rt->end();
    }

    // One stamp of `brush` at p (layer space), optionally restricted to the alpha channel.
    void stamp(Sprite* brush, Vec2 p, bool alphaOnly) {
        brush->setPosition(p);
        rt->begin();
        if (alphaOnly) rt->setColorMask(false, false, false, true);
        rt->visitNode(brush);
        if (alphaOnly) rt->setColorMask(true, true, true, true);
        rt->end();
    }

    Ref<Node> layer, face;
    Ref<Sprite> background;
    Ref<RenderTexture> rt;
};

// What shows on screen with the snapshot on top equals the scene itself: the snapshot lands where its
// nodes are drawn in their layer, squeeze included.
TEST_F(RenderTextureTest, SubtreeSnapshotLinesUpWithTheScene) {
    buildScene();
    rt->setVisible(false);
    auto direct = snapshot();
    ASSERT_TRUE(direct);
    rt->setVisible(true);
    takeSnapshot();
    background->setVisible(false);
    face->setVisible(false);
    auto viaTarget = snapshot();
    ASSERT_TRUE(viaTarget);
    // Edges are resampled once more through the squeezed target sprite: compare flat areas.
    auto flat = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (!near(direct->at(std::clamp(x + dx, 0, 1023), std::clamp(y + dy, 0, 767)), direct->at(x, y),
                          2))
                    return false;
        return true;
    };
    EXPECT_TRUE(matchesExpectation(
        *viaTarget,
        [&](int x, int y) {
            return Expectation{direct->at(x, y), flat(x, y)};
        },
        3, "snapshot_on_screen"));
    // The picture itself is in the layer's units: the background fills it, unsqueezed.
    auto pic = rt->newImage();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->size(), (PixelSize{1024, 768}));
    EXPECT_TRUE(near(pic->at(20, 20), {40, 90, 200, 255}, 2));
    EXPECT_TRUE(near(pic->at(1000, 740), {40, 90, 200, 255}, 2));
}

TEST_F(RenderTextureTest, EraseStampLeavesAlphaZeroOnlyWhereStamped) {
    buildScene();
    takeSnapshot();
    auto eraser = Sprite::create("dot.png");
    eraser->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    eraser->setPosition(-100000, 100000);
    layer->addChild(eraser, -100);
    const Vec2 stamps[] = {{300, 400}, {312, 405}, {700, 200}};
    for (Vec2 p : stamps) stamp(eraser.get(), p, true);
    eraser->setPosition(-100000, 100000);
    auto pic = rt->newImage();
    ASSERT_TRUE(pic);
    Node* part = face->getChildren()[0].get();
    Rect partBox = face->getNodeToParentTransform().applyToRect(part->getBoundingBox());
    auto expect = [&](int x, int y) {
        Vec2 d = pixelToDesign(x + 0.5f, y + 0.5f);
        float nearest = 1e9f;
        for (Vec2 p : stamps) nearest = std::min(nearest, d.distance(p));
        if (std::abs(nearest - 12) < 2) return Expectation{{}, false};  // the disc's rim
        Color4B under = {40, 90, 200, 255};
        if (nearest < 12) under.a = 0;  // colour kept, coverage gone
        bool onFace = Rect(partBox.minX() - 3, partBox.minY() - 3, partBox.size.width + 6,
                           partBox.size.height + 6)
                          .containsPoint(d);  // the quad part: not checked
        return Expectation{under, !onFace || nearest < 12};
    };
    EXPECT_TRUE(matchesExpectation(*pic, expect, 2, "erase_alpha"));
    // On screen, with the face itself hidden, the holes show what lies under the target.
    background->setVisible(false);
    face->setVisible(false);
    auto screen = snapshot({9, 9, 9, 255});
    ASSERT_TRUE(screen);
    Vec2 hole = layer->convertToWorldSpace({700, 200}), kept = layer->convertToWorldSpace({700, 240});
    EXPECT_TRUE(near(screen->at(int(hole.x), int(768 - hole.y)), {9, 9, 9, 255}, 2));
    Color4B k = screen->at(int(kept.x), int(768 - kept.y));
    EXPECT_TRUE(near(k, {40, 90, 200, 255}, 2))
        << int(k.r) << "," << int(k.g) << "," << int(k.b) << " at " << kept.x;
}

// The make-up brush: (ZERO, ONE_MINUS_SRC_COLOR) with a white tip clears every channel under it.
TEST_F(RenderTextureTest, EraseByColourClearsUnderAWhiteBrush) {
    buildScene();
    takeSnapshot();
    auto painter = Sprite::create("dot.png");
    painter->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcColor});
    layer->addChild(painter, -100);
    stamp(painter.get(), {200, 600}, false);
    auto pic = rt->newImage();
    ASSERT_TRUE(pic);
    EXPECT_TRUE(near(pic->at(200, 768 - 600), {0, 0, 0, 0}, 1));
    EXPECT_TRUE(near(pic->at(200 + 20, 768 - 600), {40, 90, 200, 255}, 1));
}

// Without the alpha-only mask the same eraser also blackens the colour under it.
TEST_F(RenderTextureTest, ChannelMaskDecidesWhatTheStampChanges) {
    buildScene();
    takeSnapshot();
    auto eraser = Sprite::create("dot.png");
    eraser->setBlendFunc(BlendFunc::disable());
    layer->addChild(eraser, -100);
    stamp(eraser.get(), {200, 600}, true);   // only alpha written: 255 stays 255, colour kept
    stamp(eraser.get(), {600, 600}, false);  // everything written: white
    auto pic = rt->newImage();
    ASSERT_TRUE(pic);
    EXPECT_TRUE(near(pic->at(200, 768 - 600), {40, 90, 200, 255}, 1));
    EXPECT_TRUE(near(pic->at(600, 768 - 600), {255, 255, 255, 255}, 1));
}

TEST_F(RenderTextureTest, SavedPngReadsBackTheSame) {
    buildScene();
    takeSnapshot();
    auto eraser = Sprite::create("dot.png");
    eraser->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    layer->addChild(eraser, -100);
    stamp(eraser.get(), {500, 500}, true);
    ASSERT_TRUE(rt->saveToFile("Image_Save.png"));
    std::string path = FileUtils::getInstance()->getWritablePath() + "Image_Save.png";
    auto back = Image::loadFile(path);
    auto pic = rt->newImage();
    ASSERT_TRUE(back && pic);
    EXPECT_EQ(back->size(), pic->size());
    EXPECT_EQ(back->pixels(), pic->pixels()) << "alpha included";
    EXPECT_EQ(back->at(500, 268).a, 0);
}

TEST_F(RenderTextureTest, TargetTextureWorksAsASpriteElsewhere) {
    auto small = RenderTexture::create(64, 32);
    auto quad = Sprite::create("quad.png");
    quad->setPosition(32, 16);
    small->begin();
    small->visitNode(quad.get());
    small->end();
    auto shown = Sprite::createWithTexture(small->getSprite()->getTexturePtr());
    shown->setPosition(512, 384);
    shown->setScale(4);
    scene->addChild(shown);
    auto img = snapshot();
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(img->at(512 - 60, 384 - 30), kRed, 3));     // top left
    EXPECT_TRUE(near(img->at(512 + 60, 384 + 30), kYellow, 3));  // bottom right
}

TEST_F(RenderTextureTest, MisuseIsLoggedNotFatal) {
    auto target = RenderTexture::create(16, 16);
    auto s = Sprite::create("white.png");
    target->visitNode(s.get());  // outside begin/end
    target->setColorMask(false, false, false, true);
    target->begin();
    target->begin();
    target->end();
    target->end();
    EXPECT_TRUE(logged("outside begin/end"));
    EXPECT_TRUE(logged("begun twice"));
    EXPECT_FALSE(Renderer::getInstance().isDrawingTarget());
}

class HeadlessRenderTextureTest : public RenderTest {
protected:
    bool wantDevice() const override { return false; }
};

TEST_F(HeadlessRenderTextureTest, WithoutADeviceNothingIsDrawn) {
    auto target = RenderTexture::create(32, 32);
    auto s = Sprite::create("white.png");
    target->begin();
    target->visitNode(s.get());
    target->end();
    EXPECT_FALSE(target->newImage());
    EXPECT_FALSE(target->saveToFile("x.png"));
    EXPECT_EQ(target->getContentSize(), Size(32, 32));
}

// Headless runs with on-demand drawing paint targets and take screenshots for real.
TEST_F(HeadlessRenderTextureTest, OnDemandDevicePaintsAndTakesScreenshots) {
    Renderer::getInstance().setOffscreenOnDemand(true);
    auto bg = Sprite::create("white.png");
    bg->setColor({200, 10, 10});
    bg->setScale(10);
    bg->setPosition(100, 100);
    scene->addChild(bg);
    EXPECT_EQ(Renderer::getInstance().currentDevice(), nullptr) << "not created before it is needed";
    std::string path = scratchPath("headless_shot.png");
    ASSERT_TRUE(Renderer::getInstance().saveScreenshot(scene.get(), path));
    auto shot = Image::loadFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), (PixelSize{1024, 768}));
    EXPECT_TRUE(near(shot->at(100, 668), {200, 10, 10, 255}, 2));
    EXPECT_TRUE(near(shot->at(300, 300), kBlack, 0));
}

}  // namespace
}  // namespace lumi::testing

namespace lumi::testing {
namespace {

// A painting is drawn only over the part its draws touched (nothing at all while blank), with the same
// pixels as the whole target: the fill shrinks, the picture does not change.
TEST_F(RenderTextureTest, OnlyThePaintedPartIsDrawn) {
    auto canvas = RenderTexture::create(1024, 768);
    canvas->setPosition(512, 384);
    auto back = Sprite::create("white.png");
    back->setColor({90, 120, 150});
    back->setScale(70);
    back->setPosition(512, 384);
    scene->addChild(back);
    scene->addChild(canvas);
    const RenderStats& stats = Renderer::getInstance().lastFrameStats();
    auto blankShot = snapshot();
    ASSERT_TRUE(blankShot);
    EXPECT_NEAR(stats.filledPixels, 1024 * 768, 1) << "a blank painting fills nothing";

    auto dot = Sprite::create("dot.png");
    dot->setPosition(300.5f, 200.25f);
    dot->setScale(2.5f);
    dot->setRotation(20);
    canvas->begin();
    canvas->visitNode(dot.get());
    canvas->end();
    auto painted = snapshot();
    ASSERT_TRUE(painted);
    EXPECT_LT(stats.filledPixels, 1024 * 768 + 120 * 120) << "only round the dot (80 wide, turned)";
    // The same as the painting drawn whole: the dot over the background, drawn straight onto it.
    scene->removeChild(canvas.get());
    dot->setPosition(300.5f, 200.25f);
    scene->addChild(dot);
    auto direct = snapshot();
    ASSERT_TRUE(direct);
    EXPECT_TRUE(matchesExpectation(
        *painted, [&](int x, int y) { return Expectation{direct->at(x, y)}; }, 2, "painted_part"));

    // Cleared again: blank, and not drawn.
    scene->removeChild(dot.get());
    scene->addChild(canvas);
    canvas->clear(0, 0, 0, 0);
    auto cleared = snapshot();
    ASSERT_TRUE(cleared);
    EXPECT_NEAR(stats.filledPixels, 1024 * 768, 1);
    EXPECT_TRUE(matchesExpectation(
        *cleared, [&](int x, int y) { return Expectation{blankShot->at(x, y)}; }, 0, "painting_cleared"));
}

// Two patches far apart are drawn over the tiles round each, not over the box that holds both; an
// eraser's stroke elsewhere adds nothing to draw.
TEST_F(RenderTextureTest, FarApartPatchesAreDrawnOverTheirOwnTiles) {
    auto canvas = RenderTexture::create(1024, 768);
    canvas->setPosition(512, 384);
    auto back = Sprite::create("white.png");
    back->setColor({90, 120, 150});
    back->setScale(70);
    back->setPosition(512, 384);
    scene->addChild(back);
    scene->addChild(canvas);
    auto dot = [](Vec2 at) {
        auto d = Sprite::create("dot.png");
        d->setPosition(at.x, at.y);
        d->setScale(2);
        return d;
    };
    const Vec2 first{150.5f, 140.25f}, second{860, 610};
    auto a = dot(first), b = dot(second), eraser = dot({800, 150});
    eraser->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    canvas->begin();
    canvas->visitNode(a.get());
    canvas->visitNode(b.get());
    canvas->visitNode(eraser.get());
    canvas->end();
    auto painted = snapshot();
    ASSERT_TRUE(painted);
    const RenderStats& stats = Renderer::getInstance().lastFrameStats();
    // Each 64-unit dot (68 with the filtering margin) lies on at most 4 x 4 tiles of 32.
    EXPECT_LE(stats.filledPixels, 1024 * 768 + 2 * 128 * 128) << "the box holding both is 780 x 540";
    scene->removeChild(canvas.get());
    a->setPosition(first.x, first.y);
    b->setPosition(second.x, second.y);
    scene->addChild(a);
    scene->addChild(b);
    auto direct = snapshot();
    ASSERT_TRUE(direct);
    EXPECT_TRUE(matchesExpectation(
        *painted, [&](int x, int y) { return Expectation{direct->at(x, y)}; }, 2, "painted_tiles"));
}

TEST_F(RenderTextureTest, ATargetHasStorageOnlyWhileItCanHoldSomething) {
    // Drawn with a blend that replaces what is under it, a blank target still changes the picture: the
    // stand-in shown without storage must give the same transparent black as a cleared target.
    auto back = Sprite::create("white.png");
    back->setColor({90, 120, 150});
    back->setScale(70);
    back->setPosition(512, 384);
    scene->addChild(back);
    auto canvas = RenderTexture::create(200, 100);
    canvas->setPosition(300, 200);
    canvas->getSprite()->setBlendFunc(BlendFunc::disable());
    scene->addChild(canvas);
    auto blank = snapshot();
    ASSERT_TRUE(blank);
    EXPECT_FALSE(canvas->getTexture()->hasTargetStorage()) << "never drawn into";
    EXPECT_EQ(blank->at(300, 768 - 200), kClear);
    EXPECT_EQ(blank->at(600, 768 - 200), (Color4B{90, 120, 150, 255}));

    auto dot = Sprite::create("dot.png");
    dot->setPosition(100, 50);
    dot->setScale(3);
    canvas->begin();
    canvas->visitNode(dot.get());
    canvas->end();
    EXPECT_TRUE(canvas->getTexture()->hasTargetStorage());
    auto painted = snapshot();
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->at(300, 768 - 200), kWhite);

    // Cleared to transparent it gives the storage back and shows what a blank one shows; a colour keeps it.
    canvas->clear(0, 0, 0, 0);
    EXPECT_FALSE(canvas->getTexture()->hasTargetStorage());
    auto cleared = snapshot();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(matchesExpectation(
        *cleared, [&](int x, int y) { return Expectation{blank->at(x, y)}; }, 0, "target_released"));
    canvas->clear(1, 0, 0, 1);
    EXPECT_TRUE(canvas->getTexture()->hasTargetStorage());
    auto red = snapshot();
    ASSERT_TRUE(red);
    EXPECT_EQ(red->at(300, 768 - 200), kRed);

    // Drawn into after a release, it starts from transparent: nothing of the earlier dot is left.
    canvas->clear(0, 0, 0, 0);
    dot->setPosition(20, 20);
    dot->setScale(1);
    canvas->begin();
    canvas->visitNode(dot.get());
    canvas->end();
    auto again = snapshot();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at(300, 768 - 200), kClear) << "the first dot's place";
    EXPECT_EQ(again->at(200 + 20, 768 - (150 + 20)), kWhite) << "the new dot";
}

}  // namespace
}  // namespace lumi::testing
