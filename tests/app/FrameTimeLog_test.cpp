// The per-frame log (--frame-times) of the real game: one line per frame with the running scene, and a
// round-fade change shows as a run of changing frames whose incoming scene appears half-way through.

#include "engine/runtime/FrameTimeLog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "support/GameRunner.hpp"

namespace lumi {
namespace {

struct Row {
    uint64_t frame;
    std::string scene;
    int changing, visible;
};

TEST(FrameTimeLog, OneLinePerFrameWithTheSceneAndTheChange) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("frame-times-" + std::to_string(::getpid()) + ".tsv")).string();
    test::GameRunOptions options;
    options.extraArgs = {"--frame-times", path};
    // Splash to the title screen at once, then through the round fade into the story.
    test::GameRun run =
        test::runGame("wait 0.5\ntapnode playButton\nwait 2.0\ntapnode playButton\nwait 2.0\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header,
              "frame\tscene\tchanging\tincoming_visible\tupdate_cpu_ms\tdraw_cpu_ms\twall_"
              "ms\tscreens\tblended\tcleared");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        Row r{};
        f >> r.frame >> r.scene >> r.changing >> r.visible;
        rows.push_back(r);
    }
    std::filesystem::remove(path);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.size(), size_t(run.dump["frame"].get<uint64_t>()));
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].frame, i + 1);

    // Runs of (scene, changing) in order.
    std::vector<std::pair<std::string, int>> runs;
    int changingFrames = 0, hiddenFrames = 0;
    for (const Row& r : rows) {
        if (runs.empty() || runs.back() != std::pair{r.scene, r.changing}) runs.push_back({r.scene, r.changing});
        changingFrames += r.changing;
        hiddenFrames += r.changing && !r.visible;
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"SplashActivity", 0}, {"MainScreen", 0}, {"StoryView", 1}, {"StoryView", 0}};
    EXPECT_EQ(runs, expected);
    EXPECT_NEAR(changingFrames, 60, 2) << "the 1 s round fade";
    EXPECT_NEAR(hiddenFrames, 30, 2) << "the story shows from the fade's middle on";
}

}  // namespace
}  // namespace lumi
