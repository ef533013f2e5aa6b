// Sprites on the real renderer: affine quads, tint and opacity, texture swaps, batching, missing files,
// and headless sizes.

#include "engine/render/Sprite.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/RenderContext.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

// An empty subclass gives these tests their own suite name while keeping everything the shared
// render fixture provides, including the `scene` they add sprites to.
class SpriteTest : public RenderTest {};

// Colour of quad.png under design point p for a sprite with these transforms, background elsewhere.
std::function<Color4B(Vec2)> quadSpriteClassifier(const Sprite& s, Color4B background) {
    // The inverse undoes position, rotation, scale, anchor and any parent transforms in one step,
    // so the checks below work in the sprite's own unrotated box. Transform, size and flips are
    // read here and captured by value: the sprite must be fully set up and in the tree before this
    // call, and later changes to it are not seen.
    Affine toLocal = s.getNodeToWorldTransform().inverse();
    Size size = s.getContentSize();
    bool fx = s.isFlippedX(), fy = s.isFlippedY();
    return [=](Vec2 p) {
        Vec2 l = toLocal.apply(p);
        if (l.x < 0 || l.y < 0 || l.x > size.width || l.y > size.height) return background;
        // Node space has y going up while picture rows go down, hence the `1 -` for v. In the 64 x
        // 32 picture the local point (16, 24) gives u = 0.25 and v = 1 - 0.75 = 0.25, which is the
        // top-left quadrant.
        float u = l.x / size.width, v = 1 - l.y / size.height;
        // A flip mirrors the picture inside an unchanged box, so it is applied to the texture
        // coordinates after the bounds test and not to the point itself.
        if (fx) u = 1 - u;
        if (fy) v = 1 - v;
        // Linear filtering blends across about one texel at the quadrant boundaries.
        if (std::abs(u - 0.5f) * 64 < 1.2f || std::abs(v - 0.5f) * 32 < 1.2f) return kDontCare;
        return quadColorAt(u, v);
    };
}

TEST_F(SpriteTest, RotatedScaledAndFlippedQuads) {
    struct Row {
        const char* name;
        float rotation, scaleX, scaleY;
        Vec2 anchor;
        bool flipX, flipY;
    };
    const Row rows[] = {
        {"plain", 0, 1, 1, {0.5f, 0.5f}, false, false},
        {"rotated 30 clockwise, scaled 3 x 2", 30, 3, 2, {0.5f, 0.5f}, false, false},
        {"rotated -75 about a corner anchor", -75, 2.5f, 2.5f, {0, 0}, false, false},
        {"flipped x and y, squashed", 10, 4, 1.5f, {0.25f, 0.75f}, true, true},
        {"negative scale mirrors", 0, -2, 2, {0.5f, 0.5f}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The scene is shared by all rows, so the previous row's sprite has to go before the next
        // snapshot.
        scene->removeAllChildren();
        auto s = Sprite::create("quad.png");
        s->setPosition(500, 380);
        s->setRotation(row.rotation);
        s->setScale(row.scaleX, row.scaleY);
        s->setAnchorPoint(row.anchor);
        s->setFlippedX(row.flipX);
        s->setFlippedY(row.flipY);
        scene->addChild(s);
        auto img = snapshot();
        ASSERT_TRUE(img);
        // The pointer difference is the row's index, so the names run from sprite_0 to sprite_4.
        EXPECT_TRUE(matchesExpectation(*img, fromClassifier(quadSpriteClassifier(*s, kBlack)), 3,
                                       std::string("sprite_") + std::to_string(&row - rows)));
    }
}

// A clockwise rotation turns the top-left (red) quadrant towards the top-right.
TEST_F(SpriteTest, RotationIsClockwise) {
    auto s = Sprite::create("quad.png");
    s->setPosition(512, 384);
    // The 64 x 32 picture becomes 256 x 128, and the quarter turn makes that 128 wide and 256
    // high. The red quadrant's middle, 64 left of and 32 above the centre, moves to 32 right and
    // 64 above, so the sample at (+30, -60) lies well inside it. Yellow lands diagonally opposite.
    s->setScale(4);
    s->setRotation(90);
    scene->addChild(s);
    auto img = snapshot();
    ASSERT_TRUE(img);
    // After 90 degrees clockwise the red quadrant sits top right of the centre (y down in the picture).
    EXPECT_TRUE(near(img->at(512 + 30, 384 - 60), kRed, 3));
    EXPECT_TRUE(near(img->at(512 - 30, 384 + 60), kYellow, 3));
}

TEST_F(SpriteTest, OpacityTintAndCascade) {
    auto parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    scene->addChild(parent);
    auto white = Sprite::create("white.png");
    white->setScale(4);
    white->setPosition(200, 200);
    // Over white texels the tint is the drawn colour itself, so the expected pixel repeats these
    // numbers.
    white->setColor({255, 128, 0});
    scene->addChild(white);
    auto faded = Sprite::create("white.png");
    faded->setScale(4);
    faded->setPosition(400, 200);
    faded->setOpacity(128);
    parent->addChild(faded);  // 128 of 128
    auto half = Sprite::create("white.png");
    half->setScale(4);
    half->setPosition(600, 200);
    half->setOpacity(51);
    scene->addChild(half);
    auto img = snapshot();
    ASSERT_TRUE(img);
    // Positions count y from the bottom and image rows from the top, so design y 200 is row 768 -
    // 200 = 568.
    EXPECT_TRUE(near(img->at(200, 768 - 200), {255, 128, 0, 255}, 2));
    // The parent's opacity multiplies the child's: 128 * 128 / 255 is about 64, and white at that
    // strength over black gives 64 in each channel. The sprite at x = 600 hangs directly from the
    // scene, so only its own 51 counts.
    EXPECT_TRUE(near(img->at(400, 768 - 200), {64, 64, 64, 255}, 3));
    EXPECT_TRUE(near(img->at(600, 768 - 200), {51, 51, 51, 255}, 2));
    parent->setVisible(false);
    img = snapshot();
    EXPECT_TRUE(near(img->at(400, 768 - 200), kBlack, 0)) << "an invisible parent hides its children";
}

TEST_F(SpriteTest, TextureSwapFollowsTheNewImage) {
    auto s = Sprite::create("quad.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    ASSERT_TRUE(s->setTexture("tall.png"));
    EXPECT_EQ(s->getContentSize(), Size(10, 40));
    EXPECT_EQ(s->getTextureFileName(), "tall.png");
    // A failed swap must report false and change nothing, so the name and the size are both
    // checked again afterwards.
    EXPECT_FALSE(s->setTexture("nowhere.png"));
    EXPECT_EQ(s->getTextureFileName(), "tall.png") << "a missing image leaves the sprite as it was";
    EXPECT_EQ(s->getContentSize(), Size(10, 40));
    // Both sprites of one file share its texture.
    EXPECT_EQ(Sprite::create("tall.png")->getTexture(), s->getTexture());
    nlohmann::json j;
    s->describe(j);
    EXPECT_EQ(j["texture"], "tall.png");
    EXPECT_STREQ(s->typeName(), "Sprite");
}

TEST_F(SpriteTest, TextureRectShowsPartOfTheImage) {
    // The rectangle is in picture pixels with y going down from the top, so (32, 16) starts the
    // bottom-right quadrant.
    auto s = Sprite::create("quad.png", Rect(32, 16, 32, 16));  // the yellow quadrant only
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    s->setPosition(512, 384);
    s->setScale(5);
    scene->addChild(s);
    auto img = snapshot();
    ASSERT_TRUE(img);
    // At scale 5 the sprite covers 160 x 80, reaching 80 and 40 from its centre. Samples at 70 and
    // 30 sit near two opposite corners, where a wrong rectangle would show another quadrant's
    // colour. Spelling out `std::pair` once is enough for the type of the whole list to be
    // deduced.
    for (auto [x, y] : {std::pair{512 - 70, 384 - 30}, {512 + 70, 384 + 30}, {512, 384}})
        EXPECT_TRUE(near(img->at(x, y), kYellow, 3)) << x << "," << y;
}

TEST_F(SpriteTest, MissingImageGivesAnEmptySpriteAndALogLine) {
    auto s = Sprite::create("no_such_picture.png");
    // Creation still yields a usable node, not null, so callers can position and add it as usual.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    s->setPosition(100, 100);
    scene->addChild(s);
    auto img = snapshot();
    ASSERT_TRUE(img);
    // Nothing may be drawn for a null texture, hence the exact match with the background (row 668
    // is 768 - 100).
    EXPECT_TRUE(near(img->at(100, 668), kBlack, 0));
    auto missing = FileUtils::getInstance()->getMissingAssets();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "no_such_picture.png"), missing.end());
    EXPECT_TRUE(logged("no_such_picture.png"));
}

// Consecutive sprites of one texture share a batch; a different texture in between splits it.
TEST_F(SpriteTest, BatchesFollowTreeOrderPerTexture) {
    // The runs are quad x 2, white x 3 and quad x 1, so three batches for six quads. The last
    // quad.png cannot join the first run, because merging across white.png would change the
    // drawing order.
    const char* files[] = {"quad.png", "quad.png", "white.png", "white.png", "white.png", "quad.png"};
    float x = 100;
    for (const char* f : files) {
        auto s = Sprite::create(f);
        s->setPosition(x, 300);
        x += 100;
        scene->addChild(s);
    }
    ASSERT_TRUE(snapshot());
    EXPECT_EQ(Renderer::getInstance().lastFrameStats().batches, 3u);
    EXPECT_EQ(Renderer::getInstance().lastFrameStats().quads, 6u);
    // A custom blend is a batch boundary too.
    scene->getChildren()[1]->setTag(7);
    // The second sprite leaves the run it shared with the first, giving quad, additive quad, white
    // x 3, quad: four batches. The cast holds because each child added above is a Sprite.
    static_cast<Sprite*>(scene->getChildren()[1].get())->setBlendFunc(BlendFunc::additive());
    ASSERT_TRUE(snapshot());
    EXPECT_EQ(Renderer::getInstance().lastFrameStats().batches, 4u);
}

// The same sprites, headless (sizes from image headers) and with a device (decoded images).
class HeadlessSpriteTest : public RenderTest {
protected:
    bool wantDevice() const override { return false; }
};

TEST_F(HeadlessSpriteTest, BoundingBoxesMatchAWindowedRun) {
    // Both runs build the tree through this one lambda, so a difference can only come from how the
    // pictures were loaded. The uneven parent scale over a rotated child makes the boxes depend on
    // the full transform chain, and they are returned by value since the tree is removed between
    // runs.
    auto build = [&] {
        auto parent = Node::create();
        parent->setPosition(300, 200);
        parent->setScale(0.8f, 1.0f);
        auto a = Sprite::create("quad.png");
        a->setPosition(40, 50);
        a->setRotation(33);
        a->setScale(1.5f, 0.5f);
        auto b = Sprite::create("tall.png");
        b->setAnchorPoint({0, 1});
        b->setPosition(-20, 7);
        parent->addChild(a);
        parent->addChild(b);
        scene->addChild(parent);
        return std::pair{a->getWorldBoundingBox(), b->getWorldBoundingBox()};
    };
    auto headless = build();
    EXPECT_EQ(FileUtils::getInstance()->getReadCount("quad.png"), 1);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("quad.png")->getPixelSize(), (PixelSize{64, 32}));
    // Guards the comparison below: two runs that both produced empty boxes would otherwise agree.
    EXPECT_EQ(headless.first.size.width > 0, true);
    scene->removeAllChildren();
    // Without this the second build would find the entries cached by the headless run and never
    // load with the device. The device must likewise be set before `build` is called again.
    TextureCache::getInstance()->removeAllTextures();
    ASSERT_NE(sharedDevice(), nullptr);
    Renderer::getInstance().setDevice(sharedDevice());
    auto windowed = build();
    EXPECT_EQ(headless.first, windowed.first);
    EXPECT_EQ(headless.second, windowed.second);
}

// Headless drawing does nothing, cheaply, until pixels are asked for.
TEST_F(HeadlessSpriteTest, NoDeviceDrawsNothingAndCreatesNone) {
    auto s = Sprite::create("quad.png");
    scene->addChild(s);
    Renderer::getInstance().drawFrame(scene.get());
    // Drawing a frame must not bring a device into being as a side effect.
    EXPECT_EQ(Renderer::getInstance().currentDevice(), nullptr);
    EXPECT_FALSE(snapshot()) << "without on-demand drawing there are no pixels";
}

}  // namespace
}  // namespace lumi::testing
