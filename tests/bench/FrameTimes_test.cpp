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

}  // namespace
