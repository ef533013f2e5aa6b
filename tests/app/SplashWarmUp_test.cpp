// The splash gets the GPU driver ready for the next scenes' draw states in its idle frames: on the real
// GL device, every frame it shows meanwhile is the same picture as its first.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SplashActivity.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/ShaderWarmUp.hpp"
#include "render/PixelTestSupport.hpp"
#include "scenes/LevelScreen.hpp"
#include "scenes/LevelTable.hpp"
#include "scenes/MainScreen.hpp"
#include "scenes/StoryView.hpp"
#include "support/InProcessGame.hpp"

namespace {

class SplashWarmUp : public lumi::test::LaunchedGame {
protected:
    void TearDown() override {
        lumi::Renderer::getInstance().setDevice(nullptr);
        lumi::test::LaunchedGame::TearDown();
    }
};

bool samePixels(const lumi::Image& a, const lumi::Image& b) {
    return a.size() == b.size() &&
           std::equal(a.data(), a.data() + size_t(a.width()) * size_t(a.height()) * 4, b.data());
}

}  // namespace

TEST_F(SplashWarmUp, EveryFrameLooksLikeTheFirstWhileTheDriverWarmsUp) {
    lumi::GpuDevice* device = lumi::testing::sharedDevice();
    ASSERT_NE(device, nullptr) << "no GPU device";
    lumi::Renderer& renderer = lumi::Renderer::getInstance();
    renderer.setDevice(device);
    auto splash = SplashActivity::create();
    scene->addChild(splash);
    frames(1);
    renderer.drawFrame(scene.get());
    const auto first = device->readPixels();
    ASSERT_TRUE(first);
    EXPECT_FALSE(splash->driverWarmedUp()) << "the first frame waits for nothing";
    int frame = 1;
    for (; frame < 900 && !splash->driverWarmedUp(); ++frame) {
        frames(1);
        renderer.drawFrame(scene.get());
        if (frame % 7) continue;
        auto now = device->readPixels();
        ASSERT_TRUE(now && samePixels(*first, *now)) << "frame " << frame;
    }
    EXPECT_TRUE(splash->driverWarmedUp()) << "after " << frame << " frames";
    frames(1);
    renderer.drawFrame(scene.get());
    auto last = device->readPixels();
    ASSERT_TRUE(last && samePixels(*first, *last));
}

// A finger on the screen may be about to end a tap on the play button: no compile runs while it is down,
// and the warm-up goes on once it is lifted off the button.
TEST_F(SplashWarmUp, PausesWhileAFingerIsDown) {
    lumi::GpuDevice* device = lumi::testing::sharedDevice();
    ASSERT_NE(device, nullptr) << "no GPU device";
    lumi::Renderer& renderer = lumi::Renderer::getInstance();
    renderer.setDevice(device);
    auto splash = SplashActivity::create();
    scene->addChild(splash);
    const lumi::Vec2 away{900, 700};
    auto touch = [&](lumi::TouchPhase phase) {
        director()->dispatchTouches(phase, {lumi::Touch{1, away, away, away}});
    };
    frames(1);
    renderer.drawFrame(scene.get());
    touch(lumi::TouchPhase::Began);
    for (int frame = 0; frame < 400; ++frame) {
        frames(1);
        renderer.drawFrame(scene.get());
    }
    EXPECT_FALSE(splash->driverWarmedUp());
    touch(lumi::TouchPhase::Ended);
    for (int frame = 0; frame < 900 && !splash->driverWarmedUp(); ++frame) {
        frames(1);
        renderer.drawFrame(scene.get());
    }
    EXPECT_TRUE(splash->driverWarmedUp());
}

// The warm-up's list is derived from what the render module can send; this keeps it honest against what
// the scenes really draw: every scene and level, built and drawn for two seconds on the real device,
// uses only states the warm-up prepares. A new kind of draw shows up here by name.
TEST_F(SplashWarmUp, EveryStateTheScenesDrawIsWarmedUp) {
    lumi::GpuDevice* device = lumi::testing::sharedDevice();
    ASSERT_NE(device, nullptr) << "no GPU device";
    lumi::Renderer& renderer = lumi::Renderer::getInstance();
    renderer.setDevice(device);
    std::vector<std::pair<std::string, lumi::Ref<lumi::Scene> (*)()>> scenes = {
        {"splash", &SplashActivity::scene},
        {"main screen", &MainScreen::scene},
        {"story", &StoryView::scene},
        {"level screen", &LevelScreen::scene}};
    for (const LevelRow& row : levelTable()) scenes.push_back({row.className, row.factory});
    const auto warmed = lumi::ShaderWarmUp::states();
    std::vector<lumi::GpuDrawState> missing;
    for (const auto& [name, factory] : scenes) {
        director()->replaceScene(factory());
        for (int frame = 0; frame < 120; ++frame) {
            frames(1);
            renderer.drawFrame(director()->getRunningScene());
        }
        for (const lumi::GpuDrawState& state : device->drawStatesSeen()) {
            if (std::find(warmed.begin(), warmed.end(), state) != warmed.end()) continue;
            if (std::find(missing.begin(), missing.end(), state) != missing.end()) continue;
            missing.push_back(state);
            ADD_FAILURE() << name << " draws a state the warm-up leaves out: " << lumi::describeDrawState(state);
        }
    }
    EXPECT_GE(device->drawStatesSeen().size(), 4u) << "the scenes drew hardly anything";
}
