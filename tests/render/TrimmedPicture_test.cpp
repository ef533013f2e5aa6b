// A picture cut to its visible pixels (with the pipeline's trIM record) is drawn exactly as the uncut
// picture: same sizes and boxes, same pixels under every transform, flip, rectangle, tint and blend, in
// sprites and progress timers; only the quad, and so the fill, is smaller.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/detail/PngEncoder.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "engine/render/Sprite.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

constexpr int kW = 90, kH = 70;
// The visible part of the uncut picture, and what the pipeline keeps (three transparent pixels more).
constexpr int kX0 = 30, kY0 = 12, kX1 = 62, kY1 = 40;
constexpr int kCutX = kX0 - 3, kCutY = kY0 - 3, kCutW = kX1 - kX0 + 6, kCutH = kY1 - kY0 + 6;

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The PNG of `img` with a trIM record right after IHDR.
std::vector<uint8_t> pngWithRecord(const Image& img, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    std::vector<uint8_t> plain = *detail::encodePngRgba(img.data(), img.width(), img.height());
    std::vector<uint8_t> chunk;
    putBe32(chunk, 16);
    for (char c : std::string("trIM")) chunk.push_back(uint8_t(c));
    for (uint32_t v : {w, h, x, y}) putBe32(chunk, v);
    putBe32(chunk, uint32_t(crc32_z(crc32(0L, Z_NULL, 0), chunk.data() + 4, 20)));
    plain.insert(plain.begin() + 33, chunk.begin(), chunk.end());
    return plain;
}

void writeAtomically(const std::vector<uint8_t>& bytes, const std::string& path) {
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    std::ofstream(tmp, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::filesystem::rename(tmp, path);
}

// full.png: a soft-edged, multi-coloured patch inside transparent margins; cut.png: the same trimmed.
void writePictures() {
    Image full(kW, kH);
    for (int y = kY0; y < kY1; ++y)
        for (int x = kX0; x < kX1; ++x) {
            const bool edge = x == kX0 || y == kY0 || x == kX1 - 1 || y == kY1 - 1;
            full.set(x, y,
                     {uint8_t(40 + 6 * (x - kX0)), uint8_t(250 - 7 * (y - kY0)), uint8_t((x * y) % 256),
                      uint8_t(edge ? 90 : 255)});
        }
    saveAtomically(full, assetsDir() + "/full.png");
    Image cut(kCutW, kCutH);
    for (int y = 0; y < kCutH; ++y)
        for (int x = 0; x < kCutW; ++x) cut.set(x, y, full.at(x + kCutX, y + kCutY));
    writeAtomically(pngWithRecord(cut, kW, kH, kCutX, kCutY), assetsDir() + "/cut.png");
}

class TrimmedPictureTest : public RenderTest {
protected:
    void SetUp() override {
        writePictures();
        RenderTest::SetUp();
    }
    const RenderStats& stats() const { return Renderer::getInstance().lastFrameStats(); }

    // The scene built by `build` for one picture, drawn over a grey background.
    std::optional<Image> draw(const char* file, const std::function<void(const char*)>& build) {
        scene->removeAllChildren();
        auto bg = Sprite::create("white.png");
        bg->setPosition(512, 384);
        bg->setScale(70);
        bg->setColor({90, 120, 150});
        scene->addChild(bg);
        build(file);
        return snapshot();
    }
};

TEST_F(TrimmedPictureTest, SpriteSeesTheLogicalPicture) {
    auto full = Sprite::create("full.png");
    auto cut = Sprite::create("cut.png");
    EXPECT_EQ(cut->getContentSize(), full->getContentSize());
    EXPECT_EQ(cut->getContentSize(), (Size{kW, kH}));
    EXPECT_EQ(cut->getTextureRect(), Rect(0, 0, kW, kH));
    EXPECT_TRUE(cut->getTexture()->isTrimmed());
    EXPECT_EQ(cut->getTexture()->getStoredRect(), Rect(kCutX, kCutY, kCutW, kCutH));
    EXPECT_FALSE(full->getTexture()->isTrimmed());
}

TEST_F(TrimmedPictureTest, DrawsTheSamePixelsAsTheUncutPicture) {
    using Build = std::function<void(Scene&, const char*)>;
    auto sprite = [](Scene& scene, const char* file, Vec2 at) {
        auto s = Sprite::create(file);
        s->setPosition(at.x, at.y);
        scene.addChild(s);
        return s;
    };
    const struct {
        const char* name;
        Build build;
    } rows[] = {
        {"at a whole pixel",
         [&](Scene& sc, const char* f) {
             sprite(sc, f, {300, 300});
         }},
        {"between pixels, scaled and turned",
         [&](Scene& sc, const char* f) {
             auto s = sprite(sc, f, {400.3f, 350.6f});
             s->setScaleX(3.3f);
             s->setScaleY(2.1f);
             s->setRotation(33);
         }},
        {"shrunk",
         [&](Scene& sc, const char* f) {
             sprite(sc, f, {200.5f, 500.25f})->setScale(0.37f);
         }},
        {"flipped both ways, anchored at a corner",
         [&](Scene& sc, const char* f) {
             auto s = sprite(sc, f, {500, 200});
             s->setFlippedX(true);
             s->setFlippedY(true);
             s->setAnchorPoint({0, 0});
             s->setScale(2.5f);
         }},
        {"a rectangle across the cut edge, flipped",
         [&](Scene& sc, const char* f) {
             auto s = sprite(sc, f, {600, 400});
             s->setTextureRect(Rect(10, 20, 40, 35));
             s->setFlippedX(true);
             s->setScale(4);
         }},
        {"a rectangle wholly in the margin",
         [&](Scene& sc, const char* f) {
             sprite(sc, f, {600, 400})->setTextureRect(Rect(0, 0, 20, 8));
         }},
        {"tinted, half transparent",
         [&](Scene& sc, const char* f) {
             auto s = sprite(sc, f, {350, 420});
             s->setColor({255, 120, 40});
             s->setOpacity(128);
             s->setScale(1.8f);
         }},
        {"additive",
         [&](Scene& sc, const char* f) {
             auto s = sprite(sc, f, {512, 384});
             s->setBlendFunc(BlendFunc::additive());
             s->setScale(2.2f);
         }},
        {"a blend that changes what transparent pixels cover",
         [&](Scene& sc, const char* f) {
             auto s = sprite(sc, f, {512, 384});
             s->setBlendFunc({BlendFactor::DstColor, BlendFactor::Zero});
             s->setScale(2.2f);
         }},
        {"radial progress",
         [&](Scene& sc, const char* f) {
             auto p = ProgressTimer::create(Sprite::create(f));
             p->setPosition(450, 380);
             p->setScale(3);
             p->setPercentage(63);
             sc.addChild(p);
         }},
        {"bar progress",
         [&](Scene& sc, const char* f) {
             auto p = ProgressTimer::create(Sprite::create(f));
             p->setType(ProgressTimer::Type::Bar);
             p->setMidpoint({0, 0.5f});
             p->setBarChangeRate({1, 0});
             p->setPosition(450, 380);
             p->setScale(3);
             p->setPercentage(55);
             sc.addChild(p);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto build = [&](const char* f) { row.build(*scene, f); };
        std::optional<Image> uncut = draw("full.png", build);
        const double uncutFill = stats().filledPixels;
        std::optional<Image> trimmed = draw("cut.png", build);
        ASSERT_TRUE(uncut && trimmed);
        // One step of tolerance: the cut quad's corners are new points, and texture coordinates
        // interpolated from them differ in their last bits, which moves a filtering weight by one step
        // at a few pixels of a turned or scaled picture.
        EXPECT_TRUE(matchesExpectation(
            *trimmed, [&](int x, int y) { return Expectation{uncut->at(x, y)}; }, 1,
            std::string("trimmed_") + row.name));
        EXPECT_LE(stats().filledPixels, uncutFill + 1);
    }
}

TEST_F(TrimmedPictureTest, OnlyTheStoredPixelsAreFilled) {
    for (const char* file : {"full.png", "cut.png"}) {
        scene->removeAllChildren();
        auto s = Sprite::create(file);
        s->setPosition(512, 384);
        s->setScale(2);
        scene->addChild(s);
        ASSERT_TRUE(snapshot());
        // The cut picture fills at most its stored pixels; the uncut one less than its whole quad, its
        // blank 32-pixel tiles being left out as well.
        if (std::string(file) == "cut.png")
            EXPECT_LE(stats().filledPixels, 4.0 * kCutW * kCutH + 1) << file;
        else
            EXPECT_LT(stats().filledPixels, 4.0 * kW * kH) << file;
    }
}

}  // namespace
}  // namespace lumi::testing
