// Launch, the banner squeeze and background/foreground, through the real game run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/Image.hpp"
#include "engine/storage/UserDefault.hpp"
#include "support/GameRunner.hpp"

using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

// Writes a settings file into `dir` as an earlier run would have left it.
void writeStore(const std::string& dir, const std::function<void(lumi::UserDefault&)>& fill) {
    lumi::UserDefault store(dir + "/" + lumi::UserDefault::kFileName);
    fill(store);
    ASSERT_TRUE(store.flush());
}

const nlohmann::json& sceneNode(const GameRun& run) { return run.dump["nodes"][0]; }

}  // namespace

TEST(Launch, FirstLaunchOnAnEmptyStore) {
    GameRunOptions french;
    french.extraArgs = {"--lang", "fr"};
    auto run = runGame("frames 1\n", french);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto& store = run.dump["store"];
    EXPECT_EQ(store["SpineIndex"], 1);
    EXPECT_EQ(store["SpineResetData"], 1000);
    EXPECT_EQ(store["IsAppOpenFirsTime_Spine"], false);
    EXPECT_EQ(store["Scale_Ratio"], 1.0);
    EXPECT_EQ(store["AdScaleRatio"], 1.0);
    const auto& g = run.dump["globals"];
    EXPECT_EQ(g["LanguageID"], 19);
    EXPECT_EQ(g["isIphone5"], true);
    EXPECT_EQ(g["I5_Width"], 0);
    EXPECT_DOUBLE_EQ(g["scaleX"].get<double>(), 0.85f);
    EXPECT_EQ(run.dump["scene"], "SplashActivity");
    // The host hears 13 whatever the device language, then the splash hides the more-games button.
    ASSERT_GE(run.dump["host"].size(), 2u);
    EXPECT_EQ(run.dump["host"][0]["call"], "call_multilang");
    EXPECT_EQ(run.dump["host"][0]["args"], nlohmann::json({"13"}));
    EXPECT_EQ(run.dump["host"][1]["call"], "hideMore");
}

TEST(Launch, StoredLanguageChoiceWins) {
    std::string data = makeTempDirectory("lumi_lang");
    writeStore(data, [](lumi::UserDefault& s) {
        s.setBoolForKey("IsLocalAppLanguage", true);
        s.setIntegerForKey("MyMultiLanguageID", 19);
    });
    GameRunOptions options;
    options.dataDir = data;
    options.extraArgs = {"--lang", "de"};
    auto run = runGame("frames 1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["globals"]["LanguageID"], 19);
}

TEST(Launch, ResetsTheBookkeepingOfARunThatCachedThreeAtlases) {
    std::string data = makeTempDirectory("lumi_reset");
    writeStore(data, [](lumi::UserDefault& s) {
        const char* atlases[] = {"Girl.atlas", "doctor.atlas", "other.atlas"};
        for (int i = 0; i < 3; ++i) {
            s.setStringForKey(std::to_string(1000 + i), atlases[i]);
            s.setBoolForKey(std::string("SpineDataFlag_") + atlases[i], true);
            s.setIntegerForKey(std::string("SpineDataIndexNumber_") + atlases[i], i + 1);
        }
        s.setIntegerForKey("SpineResetData", 1003);
        s.setIntegerForKey("SpineIndex", 4);
        s.setBoolForKey("IsAppOpenFirsTime_Spine", true);
        s.setFloatForKey("Scale_Ratio", 0.41f);
    });
    GameRunOptions options;
    options.dataDir = data;
    auto run = runGame("frames 1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto& store = run.dump["store"];
    for (const char* a : {"Girl.atlas", "doctor.atlas", "other.atlas"})
        EXPECT_EQ(store[std::string("SpineDataFlag_") + a], false) << a;
    EXPECT_EQ(store["SpineResetData"], 1000);
    EXPECT_EQ(store["SpineIndex"], 1);
    EXPECT_EQ(store["IsAppOpenFirsTime_Spine"], false);
    EXPECT_EQ(store["Scale_Ratio"], 1.0);  // the next run starts unsqueezed
    // The counter stands one past the last entry: the walk stops at the absent 1003 and names no atlas.
    EXPECT_FALSE(store.contains("SpineDataFlag_"));
}

TEST(Launch, ADamagedResetCounterCannotMakeLaunchWalkFar) {
    std::string data = makeTempDirectory("lumi_damaged");
    writeStore(data, [](lumi::UserDefault& s) { s.setIntegerForKey("SpineResetData", 2147483647); });
    GameRunOptions options;
    options.dataDir = data;
    auto run = runGame("frames 1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["store"]["SpineResetData"], 1000);
    size_t flags = 0;
    for (auto& [key, value] : run.dump["store"].items())
        if (key.rfind("SpineDataFlag_", 0) == 0) ++flags;
    EXPECT_LE(flags, 1u);  // every empty list entry names the same (empty) atlas
    EXPECT_FALSE(run.dump["store"].contains("SpineDataFlag_")) << "the list is empty: nothing to reset";
}

// The drawing context lost while the splash shows: textures come back on the next draw, the game hears of
// it, and nothing of the launch runs again.
TEST(Launch, ALostDrawingContextIsRestoredWithoutLaunchingAgain) {
    std::string shots = makeTempDirectory("lumi_context");
    auto run = runGame("wait 1\nscreenshot " + shots + "/before.png\ncontextlost\nframes 1\nscreenshot " + shots +
                       "/after.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "SplashActivity");
    EXPECT_TRUE(run.logContains("event_come_to_foreground"));
    EXPECT_TRUE(run.logContains("render device reset"));
    auto calls = run.hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "call_multilang"), 1) << "the launch ran again";

    auto before = lumi::Image::loadFile(shots + "/before.png");
    auto after = lumi::Image::loadFile(shots + "/after.png");
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->size(), after->size());
    // The same splash, one frame on: every picture drawn again, not a blank screen.
    double difference = 0;
    for (size_t i = 0; i < before->pixels().size(); ++i)
        difference += std::abs(int(before->pixels()[i]) - int(after->pixels()[i]));
    EXPECT_LT(difference / double(before->pixels().size()), 4.0);
    std::filesystem::remove_all(shots);
}

TEST(BannerSqueeze, ScalesTheRunningSceneFromItsTopEdgeAndPersists) {
    auto run = runGame("frames 1\nhost ScaleMyView 40\nwait 0.25\ndump " + makeTempDirectory("lumi_sq") +
                       "/mid.json\nwait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto& scene = sceneNode(run);
    EXPECT_EQ(scene["anchor"], nlohmann::json({0.5, 1.0}));
    EXPECT_NEAR(scene["scaleY"].get<double>(), 0.41, 1e-4);
    EXPECT_NEAR(scene["scaleX"].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.41, 1e-4);
    EXPECT_NEAR(run.dump["globals"]["ScalePixels"].get<double>(), 41.0, 1e-4);
}

TEST(BannerSqueeze, TheSameValueTwiceChangesNothing) {
    auto run = runGame("frames 1\nhost ScaleMyView 40\nwait 1\nhost ScaleMyView 40\nframes 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto& scene = sceneNode(run);
    EXPECT_NEAR(scene["scaleY"].get<double>(), 0.41, 1e-4);
    EXPECT_EQ(scene["actions"], 0);  // no second scale-to started
}

TEST(BannerSqueeze, BadTextIsLoggedAndIgnored) {
    // Unreadable texts, and squeezes whose scale (n + 1) / 100 lies outside 0.1 to 1.0: a one-line strip, or
    // a scene ten million times its height, would be stored and handed to every later scene.
    for (const char* text :
         {"", "abc", "12x", "-1", "-50", "99999999999", "1.5", "0", "-0", "8", "100", "150", "999999999"}) {
        auto run = runGame(std::string("frames 1\nhost ScaleMyView ") + text + "\nframes 40\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_NEAR(sceneNode(run)["scaleY"].get<double>(), 1.0, 1e-6) << text;
        EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 1.0, 1e-6) << text;
        EXPECT_NEAR(run.dump["globals"]["ScalePixels"].get<double>(), 100.0, 1e-6) << text;
        EXPECT_TRUE(run.logContains("ScaleMyView: ignored bad squeeze")) << text;
    }
}

TEST(BannerSqueeze, EveryNewSceneGetsTheStoredScale) {
    auto run = runGame("frames 1\nhost ScaleMyView 60\nwait 1\ntapnode playButton\nframes 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "MainScreen");
    EXPECT_NEAR(sceneNode(run)["scaleY"].get<double>(), 0.61, 1e-4);
}

// After a squeeze every later screen keeps the room below it free for the banner: it hangs from the top
// edge like the squeezed one, it does not float in the middle with a gap above it.
TEST(BannerSqueeze, LaterScenesHangFromTheTopEdgeToo) {
    const std::string toStory =
        "wait 0.5\ntapnode playButton\nwait 2.0\nhost ScaleMyView 40\nwait 1\n"
        "tapnode playButton\nwait 1.5\n";
    struct Case {
        const char* name;
        const char* after;
        const char* screen;
    } cases[] = {{"the story", "", "StoryView"},
                 {"the level screen",
                  "tapnode nextButton\nwait 1\ntapnode nextButton\nwait 1\ntapnode playButton\n"
                  "wait 2\n",
                  "LevelScreen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runGame(toStory + c.after);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        ASSERT_EQ(run.dump["scene"], c.screen);
        EXPECT_NEAR(sceneNode(run)["scaleY"].get<double>(), 0.41, 1e-4);
        const nlohmann::json* layer = run.node(c.screen);
        ASSERT_NE(layer, nullptr);
        const lumi::test::Box box = lumi::test::boxOf(*layer);
        EXPECT_NEAR(box.top, 768, 0.5) << "the screen's top edge stays on the window's";
        EXPECT_NEAR(box.bottom, 768 - 0.41 * 768, 0.5);
    }
}

// A squeeze that comes while the title screen fades over to the story belongs to the story: the screen
// that is left standing must show the scale "Scale_Ratio" holds.
TEST(BannerSqueeze, ASqueezeDuringASceneChangeReachesTheIncomingScene) {
    const std::string toTitleAndPlay = "wait 0.5\ntapnode playButton\nwait 2.0\ntapnode playButton\n";
    struct Case {
        const char* name;
        const char* beforeSqueeze;
    } cases[] = {{"in the same frame as the tap", ""}, {"halfway through the fade", "wait 0.3\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runGame(toTitleAndPlay + c.beforeSqueeze + "host ScaleMyView 79\nwait 1.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], "StoryView");
        EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.8, 1e-4);
        EXPECT_NEAR(sceneNode(run)["scaleY"].get<double>(), 0.8, 1e-4);
        EXPECT_EQ(sceneNode(run)["anchor"], nlohmann::json({0.5, 1.0}));
    }
}

TEST(HostNotifications, VideoNoticesShowAMessageAndPersist) {
    auto run = runGame("host isAdColonyAdAvailable\nframes 1\nhost saveShareCallback\nframes 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["store"]["isAdColonyAdAvailable"], true);
    ASSERT_EQ(run.dump["message_boxes"].size(), 1u);
    EXPECT_EQ(run.dump["message_boxes"][0]["title"], "AdColony ad Available");
    EXPECT_TRUE(run.logContains("Sharing Done"));
    auto shown = runGame("host AdColonyVideoShown\nframes 1\n");
    EXPECT_EQ(shown.dump["store"]["isAdColonyAdAvailable"], false);
    EXPECT_EQ(shown.dump["message_boxes"][0]["text"], "AdColony Video Compelte");
}

TEST(Lifecycle, BackgroundSilencesAndForegroundRestoresTheVolumes) {
    auto run = runGame("frames 1\nbackground\nwait 0.5\nforeground\nframes 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> calls;
    for (const auto& s : run.dump["sounds"]) {
        std::string c = s["call"];
        if (s.contains("volume")) c += " " + std::to_string(s["volume"].get<double>()).substr(0, 3);
        calls.push_back(c);
    }
    std::vector<std::string> expected = {"pauseBackgroundMusic",         "setBackgroundMusicVolume 0.0",
                                         "setEffectsVolume 0.0",         "resumeBackgroundMusic",
                                         "setBackgroundMusicVolume 1.0", "setEffectsVolume 1.0"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(run.dump["paused"], false);
}
