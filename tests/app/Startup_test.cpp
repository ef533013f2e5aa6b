// Starting the desktop game the way a person does: without a display, from another folder, and quitting
// while a screen view is still on its way.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameRunner.hpp"
#include "support/LocalHttpServer.hpp"

using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::LocalHttpServer;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

std::string binaryDir() {
    if (const char* b = std::getenv("LUMI_BINARY_DIR"); b && *b) return b;
    return LUMI_BINARY_DIR;
}

struct ShellRun {
    int exitCode = -1;
    std::string stderrText;
};

// Runs a shell command line, keeping its standard error.
ShellRun shell(const std::string& command, const std::string& workDir) {
    const std::string errPath = workDir + "/stderr.txt";
    const int status = std::system((command + " >/dev/null 2>'" + errPath + "'").c_str());
    ShellRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errPath);
    std::ostringstream s;
    s << in.rdbuf();
    run.stderrText = s.str();
    return run;
}

bool logHas(const nlohmann::json& dump, const std::string& text) {
    if (!dump.is_object()) return false;
    for (const auto& l : dump["log"])
        if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

const std::string kToTheMainScreen = "wait 0.5\ntapnode playButton\nwait 0.5\n";

// Sets an environment variable for the runs made while it lives (they inherit it).
struct ScopedVariable {
    ScopedVariable(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { unsetenv(name); }
    const char* name;
};

size_t linesStartingWith(const nlohmann::json& dump, const std::string& prefix) {
    size_t n = 0;
    if (dump.is_object())
        for (const auto& l : dump["log"]) n += l["text"].get<std::string>().rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

TEST(Startup, WithoutADisplayOrHeadlessItSaysHowToRunAndExitsTwo) {
    const std::string dir = makeTempDirectory("lumi_nodisplay");
    lumi::test::TempFolder cleanup(dir);
    ShellRun run = shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + binaryDir() +
                             "/lumivessa' --frames 5 --no-analytics --data-dir '" + dir + "/data'",
                         dir);
    EXPECT_EQ(run.exitCode, 2);
    // One line, naming the ways to run, before anything else is said.
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("xvfb-run"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--headless"), std::string::npos) << run.stderrText;
}

TEST(Startup, WithoutASoundDeviceItSaysSoInOneLine) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
    const std::string dir = makeTempDirectory("lumi_nosound");
    lumi::test::TempFolder cleanup(dir);
    // ALSA is what SDL tries on a machine without a sound server; with no card it fails. The device opens
    // with the first sound: the splash's play button makes one.
    std::ofstream(dir + "/script.txt") << "wait 0.5\ntapnode playButton\nwait 0.2\nquit\n";
    ShellRun run = shell("SDL_AUDIODRIVER=alsa '" + binaryDir() + "/lumivessa' --replay '" + dir +
                             "/script.txt' --no-analytics --data-dir '" + dir + "/data'",
                         dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    if (run.stderrText.find("playing through sdl_mixer (alsa)") != std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(run.stderrText.find("ALSA lib"), std::string::npos) << "the sound library's own noise:\n"
                                                                  << run.stderrText;
    size_t audioLines = 0;
    for (size_t at = run.stderrText.find("audio:"); at != std::string::npos;
         at = run.stderrText.find("audio:", at + 1))
        ++audioLines;
    EXPECT_EQ(audioLines, 1u) << run.stderrText;
    EXPECT_NE(run.stderrText.find("no sound device"), std::string::npos) << run.stderrText;
}

TEST(Startup, FromAnotherFolderItStillFindsItsContent) {
    const std::string dir = makeTempDirectory("lumi_elsewhere");
    lumi::test::TempFolder cleanup(dir);
    std::ofstream(dir + "/script.txt") << kToTheMainScreen;
    // No --assets and no LUMI_ASSETS: the pack is found from the program's own folder.
    ShellRun run = shell("cd '" + dir + "' && env -u LUMI_ASSETS '" + binaryDir() +
                             "/lumivessa' --headless --no-analytics --replay script.txt --dump dump.json "
                             "--data-dir data",
                         dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::ifstream in(dir + "/dump.json");
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["scene"], "MainScreen");
    EXPECT_FALSE(logHas(dump, "missing asset")) << dump["log"].dump(1);
    EXPECT_FALSE(logHas(dump, "not found")) << dump["log"].dump(1);
}

TEST(Startup, AScreenViewOnItsWayAtExitStillArrivesAndAHungOneIsCutOff) {
    struct Case {
        const char* what;
        LocalHttpServer::Reply reply;
        bool answered;
    } cases[] = {
        {"answered 0.3 s after the last frame", LocalHttpServer::Reply::late("ok", 300), true},
        {"never answered", LocalHttpServer::Reply::silent(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        ASSERT_TRUE(server.isRunning());
        server.route("/collect", c.reply);
        GameRunOptions options;
        options.extraArgs = {"--analytics-endpoint", server.url("/collect")};
        options.timeoutSeconds = 30;
        // The main screen reports itself as it is built; the run quits a few frames later.
        GameRun run = runGame(kToTheMainScreen + "quit\n", options);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(server.waitForRequests(1, std::chrono::seconds(5)));
        EXPECT_EQ(logHas(run.dump, "Success. Thank You"), c.answered) << run.dump["log"].dump(1);
        EXPECT_EQ(logHas(run.dump, "unanswered"), false) << "the shutdown comes after the dump";
        // A hung request holds the exit for the grace second only.
        EXPECT_LT(run.wallSeconds, 10.0);
    }
}

TEST(Startup, TheLibrariesOnlyLaterFeaturesNeedAreNotLoadedAtStart) {
    // The first frame needs neither requests nor sound: their libraries are opened when first used.
    const std::string dir = makeTempDirectory("lumi_needed");
    lumi::test::TempFolder cleanup(dir);
    const int status = std::system(
        ("LD_TRACE_LOADED_OBJECTS=1 '" + binaryDir() + "/lumivessa' >'" + dir + "/libraries.txt' 2>&1").c_str());
    ASSERT_EQ(status, 0);
    std::ifstream in(dir + "/libraries.txt");
    std::ostringstream listed;
    listed << in.rdbuf();
    const std::string libraries = listed.str();
    EXPECT_NE(libraries.find("libSDL2-2.0"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libcurl"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libSDL2_mixer"), std::string::npos) << libraries;
}

TEST(Startup, WithoutTheHttpLibraryRequestsFailAsWithoutANetworkAndTheGamePlaysOn) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.route("/collect", LocalHttpServer::Reply::late("ok", 0));
    ScopedVariable missing("LUMI_CURL_LIBRARY", "/nonexistent/libcurl.so.4");
    GameRunOptions options;
    options.extraArgs = {"--analytics-endpoint", server.url("/collect")};
    options.timeoutSeconds = 30;
    // The main screen reports itself as it is built, so a request is made.
    GameRun run = runGame(kToTheMainScreen + "quit\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "MainScreen");
    EXPECT_EQ(linesStartingWith(run.dump, "http: cannot load /nonexistent/libcurl.so.4"), 1u)
        << run.dump["log"].dump(1);
    EXPECT_FALSE(server.waitForRequests(1, std::chrono::milliseconds(200)));
    EXPECT_FALSE(logHas(run.dump, "Success. Thank You"));
}

TEST(Startup, WithoutTheSoundLibraryItSaysSoInOneLineAndPlaysOnSilently) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
    struct Case {
        const char* what;
        std::string script;
        const char* scene;
    } cases[] = {
        // The device opens with the first sound: the splash's play button makes one.
        {"a sound played", kToTheMainScreen + "quit\n", "MainScreen"},
        // The library is opened beside the game once the first frame is up, sound or not.
        {"no sound played", "wait 1\nquit\n", "SplashActivity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeTempDirectory("lumi_nomixer");
        lumi::test::TempFolder cleanup(dir);
        std::ofstream(dir + "/script.txt") << c.script;
        ShellRun run =
            shell("SDL_AUDIODRIVER=dummy LUMI_MIXER_LIBRARY=/nonexistent/libSDL2_mixer.so '" + binaryDir() +
                      "/lumivessa' --replay '" + dir + "/script.txt' --no-analytics --data-dir '" + dir +
                      "/data' --dump '" + dir + "/dump.json'",
                  dir);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        std::ifstream in(dir + "/dump.json");
        const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(dump.is_object());
        EXPECT_EQ(dump["scene"], c.scene);
        EXPECT_EQ(linesStartingWith(dump, "audio:"), 1u) << dump["log"].dump(1);
        EXPECT_EQ(linesStartingWith(dump, "audio: cannot load /nonexistent/libSDL2_mixer.so"), 1u)
            << dump["log"].dump(1);
    }
}
