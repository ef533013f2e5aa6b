#pragma once
// Game code driven in this process through the real director, on the simulated clock (1/60 s frames):
// the built content pack for images and sounds, the recording audio backend on the director's clock,
// fresh globals, no analytics hits (as in the game runner's runs), the texture and skeleton caches emptied
// at the end, and a leak check when the test ends.
//
// Screen-view hits are off because nothing here pumps the HTTP client: a hit left pending would keep its
// reporter (and the request) alive past the end of the test, where the game itself shuts the client down
// before its scenes go.
//
//   class MyTest : public lumi::test::InProcessGame {};
//   class MyLevelTest : public lumi::test::LaunchedGame {};   the globals as the launch leaves them
//   TEST_F(MyTest, X) { auto n = lumi::Sprite::create("a.png"); scene->addChild(n); frames(30); ... }

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analytics/AnalyticsSettings.hpp"
#include "app/GameGlobals.hpp"
#include "app/SkeletonCache.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/storage/FileUtils.hpp"
#include "support/GameRunner.hpp"

namespace lumi::test {

class InProcessGame : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        game::resetGlobals();
        // Scenes built here send no screen views: a hit still in flight at the end would keep its
        // reporter alive past the leak check.
        AnalyticsSettings noHits;
        noHits.enabled = false;
        overrideAnalyticsSettings(noHits);
        m_httpPendingAtStart = HttpClient::getInstance().getPendingCount();
        seedRandom(7);
        FileUtils::getInstance()->setAssetsDirectory(packDirectory());
        FileUtils::getInstance()->resetRecords();
        audio()->setClock([] { return Director::getInstance()->getTotalTime(); });
        audio()->stopAllEffects();
        audio()->setEffectsVolume(1);
        audio()->clearCalls();
        m_liveAtStart = RefCounted::liveObjects();
        scene = Scene::create();
        director()->runWithScene(scene);
        m_startFrame = director()->getFrameCount();
    }

    void TearDown() override {
        scene.reset();
        director()->end();
        audio()->stopAllEffects();
        TextureCache::getInstance()->removeAllTextures();
        // The skeleton data stays loaded for the whole run in the game; a test is a run.
        game::clearSkeletonCache();
        EXPECT_LE(HttpClient::getInstance().getPendingCount(), m_httpPendingAtStart)
            << "an HTTP request left pending keeps its call-back's target alive";
        reloadAnalyticsSettings();
        EXPECT_LE(RefCounted::liveObjects(), m_liveAtStart) << "objects left alive after Director::end()";
        EXPECT_EQ(FileUtils::getInstance()->getMissingAssets(), std::vector<std::string>{})
            << "names not in the pack";
        logging::setEchoToStderr(true);
        ::unsetenv("LUMIVESSA_ANALYTICS");
        reloadAnalyticsSettings();
    }

    // The built content pack: LUMI_ASSETS, else this source tree's (also when run outside ctest).
    static std::string packDirectory() {
        if (const char* a = std::getenv("LUMI_ASSETS"); a && *a) return a;
#ifdef LUMI_SOURCE_DIR
        return std::string(LUMI_SOURCE_DIR) + "/content/build/pack";
#else
        return assetsDirectory();
#endif
    }

    static Director* director() { return Director::getInstance(); }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    // Frames run since the test began.
    uint64_t frame() const { return director()->getFrameCount() - m_startFrame; }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(kDt);
    }
    // Runs frames until the test's frame counter reaches `n`.
    void toFrame(uint64_t n) {
        while (frame() < n) director()->mainLoop(kDt);
    }

    // A tap (down and up) at a point in design units, between frames.
    static void tap(Vec2 at, int id = 1) {
        director()->dispatchTouches(TouchPhase::Began, {Touch{id, at, at, at}});
        director()->dispatchTouches(TouchPhase::Ended, {Touch{id, at, at, at}});
    }

    // Recorded audio calls of one kind ("playEffect", "stopEffect", ...).
    static std::vector<AudioCall> calls(const std::string& call) {
        std::vector<AudioCall> out;
        for (const auto& c : audio()->getCalls())
            if (c.call == call) out.push_back(c);
        return out;
    }

    // The times of the recorded calls of one kind naming the file, in order.
    static std::vector<double> timesOf(const std::string& call, const std::string& file) {
        std::vector<double> times;
        for (const auto& c : calls(call))
            if (c.file == file) times.push_back(c.time);
        return times;
    }

    static bool logged(const std::string& text) {
        for (const auto& e : logging::entries())
            if (e.text == text) return true;
        return false;
    }

    Ref<Scene> scene;

private:
    long m_liveAtStart = 0;
    size_t m_httpPendingAtStart = 0;
    uint64_t m_startFrame = 0;
};

// An InProcessGame with the globals as the launch leaves them on the test screen (the wide layout).
class LaunchedGame : public InProcessGame {
public:
    void SetUp() override {
        InProcessGame::SetUp();
        isIphone5 = true;
        scaleX = 0.85f;
    }
};

}  // namespace lumi::test
