// The GPU device on the real driver: targets, read-back, and the blend modes the painting relies on.

#include "engine/platform/GpuDevice.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "render/PixelTestSupport.hpp"

namespace lumi {
namespace {

using testing::near;
using testing::sharedDevice;

// Two triangles covering the pixel rectangle [x0,x1) x [y0,y1) with the whole texture.
std::vector<GpuVertex> quad(float x0, float y0, float x1, float y1, Color4B c = {255, 255, 255, 255}) {
    // One corner: position in target pixels, the tint shared by all six vertices, and a texture
    // coordinate from 0 to 1.
    auto v = [&](float x, float y, float u, float t) { return GpuVertex{x, y, c.r, c.g, c.b, c.a, u, t}; };
    // Both triangles share the diagonal from top right to bottom left, so those two corners appear
    // twice; the vertices are listed in full, which lets callers pass empty indices.
    return {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x0, y1, 0, 1), v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)};
}

Image solid(int w, int h, Color4B c) {
    Image img(w, h);
    img.fill(c);
    return img;
}

TEST(GpuDevice, OffscreenDeviceUsesAGlDriverWithTheCustomBlends) {
    LUMI_REQUIRE_DEVICE();
    GpuDevice& dev = *sharedDevice();
    // The driver is matched by name, so SDL falling back to its software renderer fails here.
    EXPECT_TRUE(dev.driverName() == "opengl" || dev.driverName() == "opengles2") << dev.driverName();
    EXPECT_TRUE(dev.supportsBlend(GpuBlend::eraseAlpha()));
    EXPECT_TRUE(dev.supportsBlend(GpuBlend::eraseByColor()));
    EXPECT_TRUE(dev.supportsBlend(GpuBlend::premultiplied()));
    EXPECT_TRUE(dev.supportsBlend(GpuBlend::straightAlpha()));
}

// Each row: what the target holds, the stamp's colour, the blend, what must be left under the stamp.
TEST(GpuDevice, BlendModesOnATarget) {
    LUMI_REQUIRE_DEVICE();
    GpuDevice& dev = *sharedDevice();
    struct Row {
        const char* name;
        Color4B before;
        Color4B stamp;
        GpuBlend blend;
        Color4B after;
    };
    // Worked values: a stamp of 128 leaves 1 - 128/255, about 0.498, of what it erases, so alpha
    // 255 becomes 127 and, by colour, 200 becomes 100. Straight alpha scales the stamp's red
    // first, 255 * 128/255 = 128; premultiplied adds 128 as it is and keeps 127 of the blue below.
    const Row rows[] = {
        {"erase alpha keeps colour",
         {200, 100, 50, 255},
         {255, 255, 255, 255},
         GpuBlend::eraseAlpha(),
         {200, 100, 50, 0}},
        {"erase alpha by half",
         {200, 100, 50, 255},
         {255, 255, 255, 128},
         GpuBlend::eraseAlpha(),
         {200, 100, 50, 127}},
        {"erase by white clears all",
         {200, 100, 50, 255},
         {255, 255, 255, 255},
         GpuBlend::eraseByColor(),
         {0, 0, 0, 0}},
        {"erase by grey halves",
         {200, 100, 50, 255},
         {128, 128, 128, 128},
         GpuBlend::eraseByColor(),
         {100, 50, 25, 127}},
        {"straight over transparent", {0, 0, 0, 0}, {255, 0, 0, 128}, GpuBlend::straightAlpha(), {128, 0, 0, 128}},
        {"premultiplied over opaque",
         {0, 0, 255, 255},
         {128, 0, 0, 128},
         GpuBlend::premultiplied(),
         {128, 0, 127, 255}},
    };
    auto target = dev.createTarget({64, 32});
    ASSERT_TRUE(target);
    // White texels leave the vertex tint as the only source of the stamp's colour.
    auto white = dev.createTexture(solid(4, 4, {255, 255, 255, 255}));
    ASSERT_TRUE(white);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(dev.setTarget(target.get()));
        // One target serves every row, so each starts by wiping what the last one left.
        dev.clear(row.before);
        // The stamp covers x 16 to 47 and y 8 to 23: (32, 16) lies well inside it and (4, 4)
        // outside.
        auto v = quad(16, 8, 48, 24, row.stamp);
        dev.draw(white.get(), v, {}, row.blend);
        auto img = dev.readPixels();
        // Released before the assertion, which returns on failure and would otherwise leave the
        // shared device drawing into a target about to be destroyed.
        dev.setTarget(nullptr);
        ASSERT_TRUE(img);
        EXPECT_TRUE(near(img->at(32, 16), row.after, 2))
            << int(img->at(32, 16).r) << "," << int(img->at(32, 16).g) << "," << int(img->at(32, 16).b) << ","
            << int(img->at(32, 16).a);
        EXPECT_TRUE(near(img->at(4, 4), row.before, 1)) << "outside the stamp nothing changes";
    }
}

// SDL queues draws; the blend mode must be the one set when each batch was handed over.
TEST(GpuDevice, OneTextureWithTwoBlendsInOneFrame) {
    LUMI_REQUIRE_DEVICE();
    GpuDevice& dev = *sharedDevice();
    auto target = dev.createTarget({64, 32});
    auto white = dev.createTexture(solid(2, 2, {255, 255, 255, 255}));
    ASSERT_TRUE(target && white);
    ASSERT_TRUE(dev.setTarget(target.get()));
    dev.clear({10, 20, 30, 255});
    auto left = quad(0, 0, 32, 32, {255, 255, 255, 255});
    auto right = quad(32, 0, 64, 32, {255, 255, 255, 255});
    // No read-back separates the two draws. If the second blend applied to both, the left half
    // would come out opaque white; if the first did, the right half would keep the clear colour
    // with alpha 0.
    dev.draw(white.get(), left, {}, GpuBlend::eraseAlpha());
    dev.draw(white.get(), right, {}, GpuBlend::straightAlpha());
    auto img = dev.readPixels();
    dev.setTarget(nullptr);
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(img->at(10, 16), {10, 20, 30, 0}, 1));
    EXPECT_TRUE(near(img->at(50, 16), {255, 255, 255, 255}, 1));
}

TEST(GpuDevice, ReadPixelsKeepsRowsTopDownAndChannelOrder) {
    LUMI_REQUIRE_DEVICE();
    GpuDevice& dev = *sharedDevice();
    // Four different texels tell the mistakes apart: flipped rows and swapped red and blue both
    // put blue at the top left, but only a flip moves green off the top right.
    Image src(2, 2);
    src.set(0, 0, {255, 0, 0, 255});
    src.set(1, 0, {0, 255, 0, 255});
    src.set(0, 1, {0, 0, 255, 255});
    src.set(1, 1, {255, 255, 255, 128});
    auto tex = dev.createTexture(src);
    auto target = dev.createTarget({20, 20});
    ASSERT_TRUE(tex && target);
    ASSERT_TRUE(dev.setTarget(target.get()));
    dev.clear({0, 0, 0, 0});
    auto v = quad(0, 0, 20, 20);
    // Opaque copies the source unblended, so the last texel's alpha of 128 must arrive unchanged.
    dev.draw(tex.get(), v, {}, GpuBlend::opaque());
    auto img = dev.readPixels();
    dev.setTarget(nullptr);
    ASSERT_TRUE(img);
    // Each texel fills 10 x 10 pixels; the samples sit near the outer corners, far from the seams
    // at 10 where neighbours could mix.
    EXPECT_TRUE(near(img->at(1, 1), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(near(img->at(18, 1), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(near(img->at(1, 18), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(near(img->at(18, 18), {255, 255, 255, 128}, 2));
}

TEST(GpuDevice, TexturesOutliveTheirDeviceSafely) {
    // Declared outside the block so that it is still alive when the device is destroyed at the
    // closing brace.
    std::unique_ptr<GpuTexture> tex;
    {
        auto dev = GpuDevice::createOffscreen({32, 32});
        ASSERT_TRUE(dev);
        tex = dev->createTexture(solid(2, 2, {1, 2, 3, 4}));
        ASSERT_TRUE(tex);
        EXPECT_TRUE(tex->isValid());
        EXPECT_TRUE(tex->belongsTo(*dev));
    }
    EXPECT_FALSE(tex->isValid());
    tex.reset();  // must not touch the freed renderer
}

TEST(GpuDevice, ADeviceResetInvalidatesTextures) {
    // A device of its own, because the reset would also invalidate textures other tests hold on
    // the shared one.
    auto dev = GpuDevice::createOffscreen({32, 32});
    ASSERT_TRUE(dev);
    auto tex = dev->createTexture(solid(2, 2, {1, 2, 3, 4}));
    ASSERT_TRUE(tex);
    dev->markDeviceReset();
    EXPECT_FALSE(tex->isValid());
    // The reset costs only the textures made before it; the device itself goes on creating valid
    // ones.
    auto fresh = dev->createTexture(solid(2, 2, {1, 2, 3, 4}));
    EXPECT_TRUE(fresh->isValid());
}

}  // namespace
}  // namespace lumi
