// The layering guard (scripts/check-layers) on a small fixture tree: the tree as the layers allow passes,
// and each upward include fails with its rule named.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means no verdict was obtained, either because the shell could not be started
// or because it did not exit normally. It can't be mistaken for the 0 or 1 the tests expect.
struct Result {
    int exitCode = -1;
    std::string output;
};

// Runs the script through the shell with the fixture root as its one argument. The quotes keep a
// path with spaces together, so the path itself must hold no single quote. Folding stderr into
// stdout lets the tests find a message on either stream.
Result checkLayers(const fs::path& root) {
    const std::string command =
        std::string(LUMI_SOURCE_DIR) + "/scripts/check-layers '" + root.string() + "' 2>&1";
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    // A line longer than 511 characters arrives in pieces, which the appending joins again. The
    // pipe is drained to its end before pclose, so a talkative script can't block on a full pipe
    // while the test waits for it.
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    // pclose returns a wait status, not the exit code, so it has to be unpacked before it can be
    // compared with 0 or 1.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the script reads it. An existing file is overwritten.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class CheckLayers : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel out of each other's
        // tree.
        root = fs::temp_directory_path() / ("lumi_layers_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Every layer including only what lies below it, and the splash's named exception.
        write(root / "engine/core/Node.hpp", "#pragma once\n");
        write(root / "engine/platform/Window.cpp", "#include <SDL.h>\n#include \"engine/core/Node.hpp\"\n");
        write(root / "engine/render/Sprite.hpp",
              "#include \"engine/core/Node.hpp\"\n#include \"engine/platform/Gpu.hpp\"\n");
        write(root / "engine/runtime/App.cpp", "#include \"engine/render/Sprite.hpp\"\n");
        write(root / "app/GameGlobals.hpp", "#include \"engine/core/Node.hpp\"\n");
        // scenes/Navigation.hpp is not written here, and the tree must still pass: an include is
        // judged by its path, not by whether its target exists.
        write(root / "app/SplashActivity.cpp", "#include \"scenes/Navigation.hpp\"\n");
        write(root / "analytics/Reporter.hpp", "#include \"engine/core/Node.hpp\"\n");
        write(root / "kit/Hint.hpp", "#include \"app/GameGlobals.hpp\"\n");
        write(root / "scenes/LevelLayer.hpp", "#include \"kit/Hint.hpp\"\n#include \"analytics/Reporter.hpp\"\n");
        write(root / "levels/level1/Phase1.hpp", "#include \"scenes/LevelLayer.hpp\"\n");
        write(root / "levels/level1/Phase1.cpp", "#include \"levels/level1/Phase1.hpp\"\n");
        write(root / "levels/level2/Phase2.hpp", "#include \"scenes/LevelLayer.hpp\"\n");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(CheckLayers, TheTreeAsTheLayersAllowPasses) {
    Result result = checkLayers(root);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(CheckLayers, AnUpwardIncludeFailsWithItsRule) {
    struct Case {
        const char* file;
        const char* include;
        const char* rule;
    } cases[] = {
        {"kit/Bad.hpp", "scenes/LevelLayer.hpp", "kit includes scenes or levels"},
        {"kit/Bad.cpp", "levels/level1/Phase1.hpp", "kit includes scenes or levels"},
        {"scenes/Bad.cpp", "levels/level1/Phase1.hpp", "scenes includes levels"},
        {"levels/level2/Bad.cpp", "levels/level1/Phase1.hpp", "level2 includes another level"},
        {"app/Bad.cpp", "scenes/LevelLayer.hpp", "app includes a higher game layer"},
        {"app/Bad.hpp", "kit/Hint.hpp", "app includes a higher game layer"},
        {"analytics/Bad.cpp", "app/GameGlobals.hpp", "analytics includes a game layer"},
        {"engine/core/Bad.cpp", "kit/Hint.hpp", "engine includes game code"},
        {"engine/core/Bad.hpp", "engine/render/Sprite.hpp", "engine/core includes a module at or above its own"},
        {"engine/render/Bad.cpp", "engine/audio/Audio.hpp", "engine/render includes a module at or above its own"},
        {"engine/render/Sdl.cpp", "SDL.h", "SDL included outside engine/platform"},
    };
    // One bad file at a time is added to the passing tree and removed again, so a failure can only
    // come from that file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(root / c.file, std::string("#include \"") + c.include + "\"\n");
        Result result = checkLayers(root);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        // The colon pins the end of the rule's name, so a longer rule that merely starts the same
        // way doesn't match.
        EXPECT_NE(result.output.find(std::string(c.rule) + ":"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.file), std::string::npos) << result.output;
        fs::remove(root / c.file);
    }
    EXPECT_EQ(checkLayers(root).exitCode, 0) << "the fixture is clean again";
}

}  // namespace
