// What a later picture's opaque part hides is left out of a frame: the pixels are the same as when
// everything is drawn, only the fill is smaller (also under a turned picture: an upright box inside its
// turned core). Where the later picture is not certain to hide (faded, another blend), nothing is left
// out.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/OpaqueBlocks.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

// cover.png: 120 x 100, a soft-edged card: alpha ramps up over its outer 10 pixels, inside it is
// opaque and patterned so that any filtering across the cut shows.
void writeCover() {
    Image cover(120, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) {
            const int edge = std::min({x, y, 119 - x, 99 - y});
            const uint8_t alpha = edge >= 10 ? 255 : uint8_t(edge * 25);
            cover.set(x, y, {uint8_t(x * 2), uint8_t(255 - y * 2), uint8_t((x * 7 + y * 3) % 256), alpha});
        }
    saveAtomically(cover, assetsDir() + "/cover.png");
}

// The same picture but for filtering's last bits: the cut pieces' corners are new points, and the
// coordinates interpolated from them may move a filtering weight by a step at a few pixels.
void expectSamePicture(const Image& all, const Image& cut) {
    ASSERT_EQ(all.size(), cut.size());
    int differing = 0, worst = 0;
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x) {
            const Color4B a = all.at(x, y), b = cut.at(x, y);
            const int d =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            differing += d > 0;
            worst = std::max(worst, d);
        }
    EXPECT_LE(worst, 2) << differing << " pixels differ";
    EXPECT_LE(differing, 100) << "pixels differ, by at most " << worst;
}

TEST(OpaqueCore, IsTheLargestOpaqueRectangleOfWholeBlocks) {
    auto image = [](int w, int h, const std::function<uint8_t(int, int)>& alpha) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.set(x, y, {10, 20, 30, alpha(x, y)});
        return img;
    };
    const struct {
        const char* name;
        Image img;
        PixelRect core;
    } rows[] = {
        {"all opaque", image(64, 48, [](int, int) { return 255; }), {0, 0, 64, 48}},
        {"all opaque, not whole blocks", image(30, 22, [](int, int) { return 255; }), {0, 0, 28, 20}},
        {"nothing opaque", image(64, 48, [](int, int) { return 254; }), {}},
        {"smaller than a block", image(3, 40, [](int, int) { return 255; }), {}},
        {"one clear pixel at (40, 10): the larger side of it",
         image(64, 48, [](int x, int y) { return x == 40 && y == 10 ? 0 : 255; }),
         {0, 12, 64, 36}},
        {"an opaque patch off the block grid",
         image(64, 48, [](int x, int y) { return x >= 5 && x < 43 && y >= 9 && y < 30 ? 255 : 0; }),
         {8, 12, 32, 16}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.img.opaqueCore(), row.core) << row.name;
        // The block map kept after decoding finds the same for the whole picture.
        EXPECT_EQ(OpaqueBlocks(row.img).largestWithin({0, 0, row.img.width(), row.img.height()}), row.core)
            << row.name;
    }
}

// An atlas page's regions each look for their own opaque part: only blocks wholly inside the region count.
TEST(OpaqueCore, WithinAPartOfThePictureCountsOnlyItsWholeBlocks) {
    Image page(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) page.set(x, y, {1, 2, 3, uint8_t(x < 40 && y >= 8 ? 255 : 0)});
    const OpaqueBlocks blocks(page);
    const struct {
        const char* name;
        PixelRect area, core;
    } rows[] = {
        {"the opaque part", {0, 8, 40, 40}, {0, 8, 40, 40}},
        {"an area off the block grid", {3, 10, 30, 21}, {4, 12, 28, 16}},
        {"reaching past the opaque part", {20, 0, 44, 48}, {20, 8, 20, 40}},
        {"the clear part", {40, 0, 24, 48}, {}},
        {"narrower than a block", {10, 10, 3, 30}, {}},
        {"outside the picture", {60, 40, 30, 30}, {}},
        {"reaching past the picture's edge", {-8, 8, 24, 12}, {0, 8, 16, 12}},
    };
    for (const auto& row : rows) EXPECT_EQ(blocks.largestWithin(row.area), row.core) << row.name;
}

// Hair round a face: no one rectangle holds most of the opaque part, a few beside each other do.
TEST(OpaqueCore, APictureKeepsAFewOpaqueRectanglesTheLargestFirst) {
    Image hair(200, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) hair.set(x, y, {1, 2, 3, uint8_t(y < 40 || x < 60 || x >= 140 ? 255 : 0)});
    const std::vector<PixelRect> want = {{0, 0, 60, 160}, {140, 0, 60, 160}, {60, 0, 80, 40}};
    EXPECT_EQ(OpaqueBlocks(hair).largestRects(4, 48 * 48), want);
    EXPECT_EQ(OpaqueBlocks(hair).largestRects(2, 48 * 48), std::vector<PixelRect>(want.begin(), want.begin() + 2));
    EXPECT_EQ(OpaqueBlocks(hair).largestRects(4, 4000), std::vector<PixelRect>(want.begin(), want.begin() + 2))
        << "none smaller than asked for";
}

class HiddenPartsTest : public RenderTest {
protected:
    void SetUp() override {
        writeCover();
        RenderTest::SetUp();
    }
    void TearDown() override {
        Renderer::getInstance().setLeaveOutHidden(true);
        RenderTest::TearDown();
    }

    struct Drawn {
        Image pixels;
        double filled;
    };
    // The background, a blended picture on it and then the cover as `setUp` leaves it, drawn with the
    // hidden parts left out or not.
    Drawn draw(const std::function<void(Sprite&)>& setUp, bool leaveOut) {
        scene->removeAllChildren();
        auto bg = Sprite::create("white.png");
        bg->setPosition(512, 384);
        bg->setScale(70);
        bg->setColor({90, 120, 150});
        scene->addChild(bg);
        auto under = Sprite::create("quad.png");
        under->setPosition(430, 410);
        under->setScale(5);
        under->setOpacity(160);
        scene->addChild(under);
        auto cover = Sprite::create("cover.png");
        cover->setPosition(450.5f, 380.25f);
        setUp(*cover);
        scene->addChild(cover);
        Renderer::getInstance().setLeaveOutHidden(leaveOut);
        std::optional<Image> img = snapshot();
        EXPECT_TRUE(img);
        return {img ? *img : Image(), Renderer::getInstance().lastFrameStats().filledPixels};
    }
};

TEST_F(HiddenPartsTest, LeavesOutOnlyWhatTheCoverHidesAndChangesNoPixel) {
    const struct {
        const char* name;
        std::function<void(Sprite&)> setUp;
        bool hides;
    } rows[] = {
        {"as it is", [](Sprite&) {}, true},
        {"scaled up between pixels", [](Sprite& s) { s.setScale(2.7f); }, true},
        {"shrunk", [](Sprite& s) { s.setScale(0.6f); }, true},
        {"flipped both ways",
         [](Sprite& s) {
             s.setScale(2);
             s.setFlippedX(true);
             s.setFlippedY(true);
         },
         true},
        {"a rectangle of it",
         [](Sprite& s) {
             s.setTextureRect(Rect(5, 20, 90, 60));
             s.setScale(3);
         },
         true},
        {"tinted",
         [](Sprite& s) {
             s.setScale(2);
             s.setColor({200, 90, 40});
         },
         true},
        {"turned a little",
         [](Sprite& s) {
             s.setScale(2);
             s.setRotation(4);
         },
         true},
        {"turned a lot and stretched",
         [](Sprite& s) {
             s.setScaleX(3);
             s.setScaleY(1.5f);
             s.setRotation(-33);
         },
         true},
        {"faded",
         [](Sprite& s) {
             s.setScale(2);
             s.setOpacity(254);
         },
         false},
        {"added",
         [](Sprite& s) {
             s.setScale(2);
             s.setBlendFunc(BlendFunc::additive());
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Drawn all = draw(row.setUp, false);
        const Drawn cut = draw(row.setUp, true);
        expectSamePicture(all.pixels, cut.pixels);
        if (row.hides)
            EXPECT_LT(cut.filled, all.filled - 2000);
        else
            EXPECT_EQ(cut.filled, all.filled);
    }
}

// A painting whose snapshot is an opaque picture hides what lies under it, tile by tile, until a stroke
// makes a tile less opaque: the pixels stay those of the painting drawn over everything.
TEST_F(HiddenPartsTest, APaintingsOpaqueSnapshotHidesWhatIsUnderItUntilErased) {
    auto back = Sprite::create("white.png");
    back->setPosition(512, 384);
    back->setScale(70);
    back->setColor({90, 120, 150});
    scene->addChild(back);
    auto under = Sprite::create("quad.png");
    under->setPosition(500, 380);
    under->setScale(6);
    scene->addChild(under);
    auto painting = RenderTexture::create(1024, 768);
    painting->setPosition(512, 384);
    painting->getSprite()->setBlendFunc(BlendFunc::alphaNonPremultiplied());
    scene->addChild(painting);
    auto card = Sprite::create("cover.png");
    card->setPosition(500.5f, 380.25f);
    card->setScale(3);
    auto eraser = Sprite::create("dot.png");
    eraser->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    eraser->setPosition(480, 390);
    eraser->setScale(2);

    painting->begin();
    painting->visitNode(card.get());
    painting->end();
    auto compareBoth = [&](const char* stage) {
        SCOPED_TRACE(stage);
        Renderer::getInstance().setLeaveOutHidden(false);
        auto all = snapshot();
        const double allFilled = Renderer::getInstance().lastFrameStats().filledPixels;
        Renderer::getInstance().setLeaveOutHidden(true);
        auto cut = snapshot();
        const double cutFilled = Renderer::getInstance().lastFrameStats().filledPixels;
        EXPECT_TRUE(all && cut);
        if (!all || !cut) return std::make_pair(0.0, 0.0);
        expectSamePicture(*all, *cut);
        return std::make_pair(allFilled, cutFilled);
    };
    // The card is 300 x 240 at scale 3, opaque inside its 30-unit soft edge: about 6 x 5 whole tiles.
    const auto [allSnapshot, cutSnapshot] = compareBoth("snapshot taken");
    EXPECT_LT(cutSnapshot, allSnapshot - 2 * 20 * 32 * 32) << "the background and the quad under it";

    painting->begin();
    painting->visitNode(eraser.get());
    painting->end();
    const auto [allErased, cutErased] = compareBoth("a hole erased");
    EXPECT_GT(cutErased, cutSnapshot) << "the tiles under the hole are drawn again";
    EXPECT_LT(cutErased, allErased);
}

// A frame round a hole (hair round a face): the hole's blank tiles are not drawn when the picture is
// upright; turned, it is drawn whole (the parts' corners would not meet exactly). The pixels stay the same.
TEST_F(HiddenPartsTest, APicturesBlankTilesAreNotDrawn) {
    Image ring(160, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool hole = x >= 24 && x < 136 && y >= 30;
            ring.set(x, y, {uint8_t(x), uint8_t(y), 90, uint8_t(hole ? 0 : 120 + (x + y) % 100)});
        }
    saveAtomically(ring, assetsDir() + "/ring.png");
    for (const float rotation : {0.0f, 21.0f}) {
        SCOPED_TRACE(rotation);
        auto drawRing = [&](bool leaveOut) {
            scene->removeAllChildren();
            auto bg = Sprite::create("white.png");
            bg->setPosition(512, 384);
            bg->setScale(70);
            bg->setColor({90, 120, 150});
            scene->addChild(bg);
            auto frame = Sprite::create("ring.png");
            frame->setPosition(480.4f, 390.7f);
            frame->setScale(1.5f);
            frame->setRotation(rotation);
            scene->addChild(frame);
            Renderer::getInstance().setLeaveOutHidden(leaveOut);
            std::optional<Image> img = snapshot();
            EXPECT_TRUE(img);
            return Drawn{img ? *img : Image(), Renderer::getInstance().lastFrameStats().filledPixels};
        };
        const Drawn all = drawRing(false);
        const Drawn cut = drawRing(true);
        expectSamePicture(all.pixels, cut.pixels);
        if (rotation == 0)
            EXPECT_LT(cut.filled, all.filled - 2.25 * 64 * 128) << "the hole's whole tiles";
        else
            EXPECT_EQ(cut.filled, all.filled);
    }
}

// A skeleton on one page, cover.png: "card" is the whole picture, "corner" its top-left 40 x 40 (mostly the
// soft edge: its own opaque part is small, and not the picture's).
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

void writeCardSkeleton() {
    writeText(
        assetsDir() + "/card.atlas",
        "cover.png\nsize: 120, 100\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n"
        "card\n  rotate: false\n  xy: 0, 0\n  size: 120, 100\n  orig: 120, 100\n  offset: 0, 0\n  index: -1\n"
        "corner\n  rotate: false\n  xy: 0, 0\n  size: 40, 40\n  orig: 40, 40\n  offset: 0, 0\n  index: -1\n");
    writeText(assetsDir() + "/card.json", R"({
"skeleton": { "hash": "card", "spine": "3.8.99", "width": 120, "height": 100, "images": "./" },
"bones": [ { "name": "root" }, { "name": "side", "parent": "root", "x": 45, "y": -20, "rotation": 30 } ],
"slots": [
    { "name": "card", "bone": "root", "attachment": "card" },
    { "name": "corner", "bone": "side", "attachment": "corner" }
],
"skins": [ { "name": "default", "attachments": {
    "card": { "card": { "width": 120, "height": 100 } },
    "corner": { "corner": { "width": 40, "height": 40 } }
} } ],
"animations": {}
})");
}

// A skeleton's region attachments hide what was drawn under them as sprites do, each by the opaque part of
// its own region of the page, and are cut themselves where a later one hides them; upright or turned, over a
// turned picture, the pixels stay the same. Faded (a shadow), they hide nothing.
TEST_F(HiddenPartsTest, ASkeletonsRegionsHideWhatIsUnderThem) {
    writeCardSkeleton();
    const struct {
        const char* name;
        float rotation;
        uint8_t opacity;
        bool hides;
    } rows[] = {
        {"upright", 0, 255, true},
        {"turned", 17, 255, true},
        {"faded", 0, 200, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto drawCard = [&](bool leaveOut) {
            scene->removeAllChildren();
            auto bg = Sprite::create("white.png");
            bg->setPosition(512, 384);
            bg->setScale(70);
            bg->setColor({90, 120, 150});
            scene->addChild(bg);
            auto under = Sprite::create("quad.png");  // turned: cut where it is hidden, drawn where not
            under->setPosition(410, 400);
            under->setScale(5);
            under->setRotation(25);
            under->setOpacity(160);
            scene->addChild(under);
            auto card =
                SkeletonAnimation::createWithFiles(assetsDir() + "/card.json", assetsDir() + "/card.atlas");
            card->setPosition(400.3f, 380.6f);
            card->setScale(3);
            card->setRotation(row.rotation);
            card->setOpacity(row.opacity);
            scene->addChild(card);
            Renderer::getInstance().setLeaveOutHidden(leaveOut);
            std::optional<Image> img = snapshot();
            EXPECT_TRUE(img);
            return Drawn{img ? *img : Image(), Renderer::getInstance().lastFrameStats().filledPixels};
        };
        const Drawn all = drawCard(false);
        const Drawn cut = drawCard(true);
        expectSamePicture(all.pixels, cut.pixels);
        if (row.hides)
            EXPECT_LT(cut.filled, all.filled - 5000);
        else
            EXPECT_EQ(cut.filled, all.filled);
    }
}

}  // namespace
}  // namespace lumi::testing
