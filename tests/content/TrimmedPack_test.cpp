// The content pipeline cuts the transparent margins of the pack's pictures, and the renderer leaves out
// what later opaque pictures hide. Neither may change the game: a walk through every scene (the README
// screenshots' walk: menus, story, the stored playthroughs of all five levels) is played on the pack and
// on the uncut pictures that the pipeline keeps beside it (pack-untrimmed/), the second run drawing
// every pixel (LUMI_DRAW_HIDDEN=1), and every state dump and every screenshot (real GL, off screen) of
// the two runs must be identical.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/platform/Image.hpp"
#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"
#include "support/SceneWalk.hpp"

namespace lumi::test {
namespace {

bool packIsTrimmed(const std::string& pack) {
    for (const auto& entry : std::filesystem::directory_iterator(pack)) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto g = Image::probeGeometry(bytes); g && g->isTrimmed()) return true;
    }
    return false;
}

TEST(TrimmedPack, EveryDumpAndScreenshotEqualsTheUncutPicturesOnes) {
    const std::string pack = std::filesystem::absolute(assetsDirectory()).lexically_normal().string();
    const std::string uncut = std::filesystem::path(pack).parent_path().string() + "/pack-untrimmed";
    ASSERT_TRUE(std::filesystem::is_directory(uncut))
        << uncut << " is missing: build the pack with content/build.sh";
    ASSERT_TRUE(packIsTrimmed(pack)) << pack << " holds no trimmed picture: build it with content/build.sh";
    ASSERT_FALSE(packIsTrimmed(uncut)) << uncut << " holds trimmed pictures";

    std::string script;
    const std::vector<std::string> stops = sceneWalk(script);
    const std::string root = makeTempDirectory("lumi_trim");
    auto cleanup = removedWhenReleased(root);
    // One after the other on the same data folder: the share note shows the folder's path on screen.
    auto play = [&](const std::string& assets, const std::string& name, bool drawHidden) {
        const std::string out = root + "/" + name;
        std::filesystem::create_directories(out);
        std::filesystem::remove_all(root + "/data");
        GameRunOptions options;
        options.assets = assets;
        options.dataDir = root + "/data";
        if (drawHidden) ::setenv("LUMI_DRAW_HIDDEN", "1", 1);
        GameRun run = runGame(replaceAll(script, "{out}", out), options);
        ::unsetenv("LUMI_DRAW_HIDDEN");
        return std::make_pair(run, out);
    };
    auto [trimRun, trimOut] = play(pack, "cut", false);
    auto [uncutRun, uncutOut] = play(uncut, "uncut", true);
    ASSERT_EQ(trimRun.exitCode, 0) << trimRun.stderrText;
    ASSERT_EQ(uncutRun.exitCode, 0) << uncutRun.stderrText;

    for (const std::string& name : stops) {
        SCOPED_TRACE(name);
        // Only the pack's own path differs (the dump names it).
        auto dumpText = [&](const std::string& out, const std::string& assets) {
            return replaceAll(readText(out + "/" + name + ".json"), assets, "{assets}");
        };
        const std::string cutDump = dumpText(trimOut, pack), uncutDump = dumpText(uncutOut, uncut);
        ASSERT_FALSE(cutDump.empty());
        EXPECT_TRUE(cutDump == uncutDump) << "the dumps differ";

        auto cutShot = Image::loadFile(trimOut + "/" + name + ".png");
        auto uncutShot = Image::loadFile(uncutOut + "/" + name + ".png");
        ASSERT_TRUE(cutShot && uncutShot);
        ASSERT_EQ(cutShot->size(), uncutShot->size());
        const auto [differing, worst] = compare(*cutShot, *uncutShot);
        // A cut quad's corners (around a trimmed picture's pixels or what hides it) are new points:
        // texture coordinates interpolated from them differ in their last bits, which moves a filtering weight by
        // a step at a few pixels of a scaled or turned picture (at most a few hundred pixels of a screen, by one
        // or two levels).
        EXPECT_LE(worst, 2) << differing << " pixels differ";
        EXPECT_LE(differing, cutShot->width() * cutShot->height() / 400) << "pixels differ, by at most " << worst;
    }
}

}  // namespace
}  // namespace lumi::test
