// The per-frame log as the windowed benchmarks read it back, and their percentile.

#include "bench/FrameTimes.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(FrameTimes, ReadsEveryCompleteLineAndLeavesOutACutOne) {
    const auto path =
        std::filesystem::temp_directory_path() / ("lumi_frames_" + std::to_string(::getpid()) + ".tsv");
    std::ofstream(path)
        << "frame\tscene\tchanging\tincoming_visible\tupdate_cpu_ms\tdraw_cpu_ms\twall_ms\tscreens\t"
           "blended\tcleared\n"
           "1\tSplashActivity\t0\t1\t0.0078\t104.4\t128.2\t1.0615\t0.0615\t0\n"
           "2\tPhase1\t1\t0\t0.5\t2.25\t16.5\t3.1\t2.0\t1\n"
           "3\tPhase1\t0\t1\t0.2";  // the run ended mid-line
    const std::vector<bench::Frame> frames = bench::readFrameTimes(path.string());
    std::filesystem::remove(path);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].number, 1);
    EXPECT_EQ(frames[0].scene, "SplashActivity");
    EXPECT_FALSE(frames[0].changing);
    EXPECT_TRUE(frames[0].incomingVisible);
    EXPECT_FALSE(frames[0].cleared);
    EXPECT_DOUBLE_EQ(frames[0].drawCpu, 104.4);
    EXPECT_EQ(frames[1].scene, "Phase1");
    EXPECT_TRUE(frames[1].changing);
    EXPECT_FALSE(frames[1].incomingVisible);
    EXPECT_TRUE(frames[1].cleared);
    EXPECT_DOUBLE_EQ(frames[1].cpu(), 2.75);
    EXPECT_DOUBLE_EQ(frames[1].wall, 16.5);
    EXPECT_DOUBLE_EQ(frames[1].screens, 3.1);
    EXPECT_TRUE(bench::readFrameTimes("/nonexistent/frames.tsv").empty());
}

TEST(FrameTimes, PercentileIsTheNearestRankOfTheSortedValues) {
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    struct Case {
        std::vector<double> values;
        double p, want;
    };
    const Case cases[] = {{{}, 0.99, 0},       {{7}, 0.99, 7},    {{3, 1, 2}, 0.5, 2}, {hundred, 0.99, 99},
                          {hundred, 1.0, 100}, {hundred, 0.0, 1}, {{5, 9}, 2.0, 9}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(bench::percentile(c.values, c.p), c.want) << c.p;
}

// A scene's own figures must leave out every frame of a change, the one that ends its transition too
// (it lets the old scene go), and a change's figures take exactly those frames.
TEST(FrameTimes, ChangesCoverTheirRequestTransitionAndEndAndNothingElse) {
    auto frame = [](const char* scene, bool changing = false, bool visible = true) {
        bench::Frame f;
        f.scene = scene;
        f.changing = changing;
        f.incomingVisible = visible;
        return f;
    };
    const std::vector<bench::Frame> frames = {
        frame("SplashActivity"),            // 0
        frame("SplashActivity"),            // 1: the tap, the main screen is built
        frame("MainScreen"),                // 2: shown at once, no transition
        frame("MainScreen"),                // 3
        frame("MainScreen"),                // 4
        frame("MainScreen"),                // 5
        frame("LevelScreen", true, false),  // 6: the tap builds the level screen, the fade starts
        frame("LevelScreen", true, true),   // 7: the level screen shows
        frame("LevelScreen", true, true),   // 8
        frame("LevelScreen"),               // 9: the fade ends, the main screen goes
        frame("LevelScreen"),               // 10
        frame("LevelScreen"),               // 11
        frame("Phase1", true, true),        // 12: level 1 built; cut off: the log ends inside the change
    };
    const std::vector<bench::SceneChange> changes = bench::sceneChanges(frames);
    ASSERT_EQ(changes.size(), 3u);
    const struct {
        const char* scene;
        size_t request, firstShown, last;
    } want[] = {{"MainScreen", 1, 2, 3}, {"LevelScreen", 6, 7, 9}, {"Phase1", 12, 12, 12}};
    for (size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(want[k].scene);
        EXPECT_EQ(changes[k].scene, want[k].scene);
        EXPECT_EQ(changes[k].request, want[k].request);
        EXPECT_EQ(changes[k].firstShown, want[k].firstShown);
        EXPECT_EQ(changes[k].last, want[k].last);
    }
    const std::vector<bool> outside = bench::outsideChanges(frames);
    const std::vector<bool> expected = {true,  false, false, false, true, true, false,
                                        false, false, false, true,  true, false};
    EXPECT_EQ(outside, expected);
    EXPECT_TRUE(bench::sceneChanges({}).empty());
    EXPECT_TRUE(bench::outsideChanges({}).empty());
}

}  // namespace
