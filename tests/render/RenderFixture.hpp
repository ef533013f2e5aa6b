#pragma once
// Render tests: a running scene on the simulated clock, test images written at test time into a scratch
// assets directory, the shared off-screen device (or none, for headless cases), and a leak check.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/storage/FileUtils.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi::testing {

constexpr float kDt = 1.0f / 60.0f;
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};
// A classifier's answer for points whose colour filtering may blend (near a texel boundary).
constexpr Color4B kDontCare{1, 2, 3, 4};

// quad.png is 64 x 32: top-left red, top-right green, bottom-left blue, bottom-right yellow.
inline Color4B quadColorAt(float u, float v) {  // u, v in 0..1, v = 0 at the top row
    if (v < 0.5f) return u < 0.5f ? kRed : kGreen;
    return u < 0.5f ? kBlue : kYellow;
}

// Test processes run in parallel and all write the same files: each lands under its final name at once.
inline void saveAtomically(const Image& img, const std::string& path) {
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    ASSERT_TRUE(img.savePng(tmp));
    std::filesystem::rename(tmp, path);
}

inline const std::string& assetsDir() {
    static const std::string dir = [] {
        std::string d = scratchPath("render-assets");
        std::filesystem::create_directories(d);
        Image quad(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) quad.set(x, y, quadColorAt((x + 0.5f) / 64, (y + 0.5f) / 32));
        saveAtomically(quad, d + "/quad.png");
        Image white(16, 16);
        white.fill(kWhite);
        saveAtomically(white, d + "/white.png");
        Image dot(32, 32);  // a hard-edged white disc of radius 12
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
                dot.set(x, y, dx * dx + dy * dy <= 144 ? kWhite : kClear);
            }
        saveAtomically(dot, d + "/dot.png");
        Image bar(40, 100);  // top half red, bottom half blue
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 40; ++x) bar.set(x, y, y < 50 ? kRed : kBlue);
        saveAtomically(bar, d + "/bar.png");
        Image tall(10, 40);
        tall.fill(kGreen);
        saveAtomically(tall, d + "/tall.png");
        Image button(100, 50), pressed(100, 50);
        button.fill(kBlue);
        pressed.fill(kYellow);
        saveAtomically(button, d + "/button.png");
        saveAtomically(pressed, d + "/button_pressed.png");
        std::string font = d + "/round.ttf", tmp = font + ".tmp" + std::to_string(::getpid());
        std::filesystem::copy_file("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", tmp,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(tmp, font);
        return d;
    }();
    return dir;
}

class RenderTest : public ::testing::Test {
protected:
    // Headless tests override this.
    virtual bool wantDevice() const { return true; }

    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        ASSERT_EQ(RefCounted::liveObjects(), 0) << "a previous test leaked";
        FileUtils::getInstance()->setAssetsDirectory(assetsDir());
        FileUtils::getInstance()->setWritablePath(scratchPath("render-data"));
        std::filesystem::create_directories(scratchPath("render-data"));
        FileUtils::getInstance()->refreshAssetIndex();
        FileUtils::getInstance()->resetRecords();
        TextureCache::getInstance()->removeAllTextures();
        if (wantDevice()) {
            ASSERT_NE(sharedDevice(), nullptr) << "no GPU device";
            Renderer::getInstance().setDevice(sharedDevice());
        } else {
            Renderer::getInstance().setDevice(nullptr);
        }
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        scene.reset();
        Director::getInstance()->end();
        TextureCache::getInstance()->removeAllTextures();
        Renderer::getInstance().setDevice(nullptr);
        Renderer::getInstance().setOffscreenOnDemand(false);
        Renderer::getInstance().releaseOwnedDevice();
        EXPECT_EQ(RefCounted::liveObjects(), 0) << "objects left alive after the test";
        logging::setEchoToStderr(true);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kDt);
    }

    // The running scene drawn into a 1024 x 768 picture (one design unit per pixel).
    std::optional<Image> snapshot(Color4B clear = kBlack) {
        return Renderer::getInstance().renderToImage(scene.get(), {1024, 768}, clear);
    }

    static bool logged(const std::string& needle) {
        for (auto& e : logging::entries())
            if (e.text.find(needle) != std::string::npos) return true;
        return false;
    }

    Ref<Scene> scene;
};

// Pixel (x, y) of a 1024 x 768 snapshot as a design point (origin bottom left).
inline Vec2 pixelToDesign(float x, float y) { return {x, 768 - y}; }

// Expectation from a classifier of design points: a pixel counts only when the classifier gives the same
// answer across a 3 x 3 pixel neighbourhood (edges are where rasterisers legitimately differ).
inline std::function<Expectation(int, int)> fromClassifier(const std::function<Color4B(Vec2)>& classify) {
    return [classify](int x, int y) {
        Vec2 c = pixelToDesign(x + 0.5f, y + 0.5f);
        Color4B want = classify(c);
        if (want == kDontCare) return Expectation{want, false};
        for (float dx : {-1.5f, 0.0f, 1.5f})
            for (float dy : {-1.5f, 0.0f, 1.5f})
                if (!(classify({c.x + dx, c.y + dy}) == want)) return Expectation{want, false};
        return Expectation{want, true};
    };
}

}  // namespace lumi::testing
