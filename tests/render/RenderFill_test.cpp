// What a frame costs a software rasteriser: the filled-pixel count, opaque pictures drawn without
// blending (with the same pixels) and the clear left out under a background that covers the target.

#include <gtest/gtest.h>

#include "engine/render/RenderContext.hpp"
#include "engine/render/Sprite.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

// Draws small scenes into pictures and compares the renderer's own figures for that frame (pixels
// filled, pixels blended, target cleared or not) with values worked out by hand, in two tests next
// to the colours that came out. Each case empties the scene, adds its sprites, takes a snapshot
// and only then reads the figures, because they describe the last frame drawn. Emptying first
// keeps one case's sprites out of the next one's count.
class RenderFillTest : public RenderTest {
protected:
    Sprite* add(const char* file, Vec2 at, float scale = 1, float rotation = 0, uint8_t opacity = 255) {
        auto s = Sprite::create(file);
        s->setPosition(at.x, at.y);
        s->setScale(scale);
        s->setRotation(rotation);
        s->setOpacity(opacity);
        scene->addChild(s);
        // The scene keeps the sprite alive once the local reference is gone, so the pointer is
        // good until the children are removed.
        return s.get();
    }
    const RenderStats& stats() const { return Renderer::getInstance().lastFrameStats(); }
};

TEST_F(RenderFillTest, FilledPixelsAreTheTrianglesInsideTheTarget) {
    struct Row {
        const char* name;
        Vec2 at;
        float scale, rotation;
        double pixels;
    };
    // Scale 2 gives four times the area of the 64 x 32 picture, and turning does not change it. At
    // scale 40 the picture is 2560 x 1280 and covers the target even when turned by 10 degrees, so
    // the count stops at 1024 x 768.
    const Row rows[] = {
        {"inside", {512, 384}, 1, 0, 64 * 32},
        {"rotated inside", {512, 384}, 2, 30, 64 * 32 * 4},
        {"half over the left edge", {0, 384}, 1, 0, 32 * 32},
        {"a quarter over the bottom-left corner", {0, 0}, 1, 0, 64 * 32 / 4.0},
        {"far larger than the target", {512, 384}, 40, 10, 1024 * 768},
        {"wholly outside", {-500, 384}, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene->removeAllChildren();
        add("quad.png", r.at, r.scale, r.rotation);
        ASSERT_TRUE(snapshot());
        EXPECT_NEAR(stats().filledPixels, r.pixels, 1.0);
        EXPECT_NEAR(stats().screensFilled(), r.pixels / (1024 * 768), 1e-5);
    }
}

TEST_F(RenderFillTest, OpaquePicturesAtFullOpacityAreNotBlended) {
    // quad.png and white.png are opaque; dot.png has transparent corners.
    struct Row {
        const char* name;
        const char* file;
        uint8_t opacity;
        bool blended;
        Color4B centre;  // over the black clear
    };
    const Row rows[] = {
        {"opaque at full opacity", "white.png", 255, false, kWhite},
        {"opaque at half opacity", "white.png", 128, true, {128, 128, 128, 255}},
        {"transparent pixels", "dot.png", 255, true, kWhite},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene->removeAllChildren();
        add(r.file, {512, 384}, 4, 0, r.opacity);
        auto img = snapshot();
        ASSERT_TRUE(img);
        // Blending is decided for the whole picture: dot.png counts as blended in full, although
        // the pixel probed at its centre is solid white.
        EXPECT_NEAR(stats().blendedPixels, r.blended ? stats().filledPixels : 0, 1.0);
        Color4B c = img->at(512, 384);
        EXPECT_NEAR(c.r, r.centre.r, 2);
        EXPECT_NEAR(c.g, r.centre.g, 2);
        EXPECT_EQ(c.a, 255);
    }
    // A tint multiplies the picture the same way with or without blending.
    scene->removeAllChildren();
    add("white.png", {512, 384}, 4)->setColor({255, 128, 0});
    auto img = snapshot();
    ASSERT_TRUE(img);
    EXPECT_NEAR(img->at(512, 384).g, 128, 2);
    EXPECT_EQ(img->at(512, 384).b, 0);
}

TEST_F(RenderFillTest, NoClearUnderAnOpaqueBackgroundThatCoversTheTarget) {
    struct Row {
        const char* name;
        const char* file;
        float scaleX, scaleY;
        bool cleared;
    };
    // white.png is 16 x 16, so 64 by 48 covers 1024 x 768 exactly, while 47.5 gives 760 rows and
    // leaves 4 bare at the top and 4 at the bottom. The disc in dot.png reaches 12 * 48 = 576 from
    // the centre, short of the target's corners at 640, so the clear colour is needed there.
    const Row rows[] = {
        {"opaque, covering", "white.png", 64, 48, false},
        {"opaque, a little short of the top", "white.png", 64, 47.5f, true},
        {"transparent corners, covering", "dot.png", 48, 48, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene->removeAllChildren();
        Sprite* bg = add(r.file, {512, 384});
        bg->setScaleX(r.scaleX);
        bg->setScaleY(r.scaleY);
        add("quad.png", {100, 100});
        auto img = snapshot(kRed);
        ASSERT_TRUE(img);
        EXPECT_EQ(stats().cleared, r.cleared);
        // Where the background does not reach, the clear colour shows.
        if (r.cleared && std::string(r.file) == "white.png") {
            EXPECT_EQ(img->at(512, 1), kRed);
        }
        // This is 16 left of and 8 below the centre of the 64 x 32 picture, the middle of its blue
        // quarter; the row is flipped because pictures count from the top.
        EXPECT_EQ(img->at(100 - 16, 768 - (100 - 8)), kBlue) << "drawn over the background";
    }
    // Nothing drawn at all: the target is still cleared.
    scene->removeAllChildren();
    auto img = snapshot(kGreen);
    ASSERT_TRUE(img);
    EXPECT_TRUE(stats().cleared);
    EXPECT_EQ(img->at(10, 10), kGreen);
}

}  // namespace
}  // namespace lumi::testing
