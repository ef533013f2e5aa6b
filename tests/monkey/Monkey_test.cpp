// The monkey soak: minutes of random input thrown at the real game, run headless, while a tour keeps
// walking it through every scene by the real buttons. LUMI_MONKEY_MINUTES sets the simulated length (3 by
// default; docs/quality.md has the 30-minute run), LUMI_MONKEY_SEED the seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/storage/PlistValue.hpp"
#include "engine/storage/UserDefault.hpp"
#include "monkey/MonkeyRuns.hpp"
#include "monkey/MonkeyScript.hpp"
#include "support/GameRunner.hpp"
#include "support/LocalHttpServer.hpp"

using lumi::monkey::ButtonMap;
using lumi::monkey::calibrate;
using lumi::monkey::hasSanitizerReport;
using lumi::monkey::MonkeyScript;
using lumi::monkey::readJson;
using lumi::monkey::readText;
using lumi::test::GameRunOptions;
using lumi::test::LocalHttpServer;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

constexpr size_t kNodeLimit = 2000;

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    return end && *end == '\0' && d > 0 ? d : fallback;
}

// The scene named in an analytics hit ("...&cd=QZT_MainScreen&..." -> "MainScreen").
std::string reportedScene(const std::string& url) {
    auto at = url.find("cd=QZT_");
    if (at == std::string::npos) return {};
    at += 7;
    return url.substr(at, url.find('&', at) - at);
}

}  // namespace

TEST(Monkey, RandomInputAcrossTheScenesNeverBreaksTheGame) {
    const double minutes = envNumber("LUMI_MONKEY_MINUTES", 3);
    const auto seed = static_cast<std::uint32_t>(envNumber("LUMI_MONKEY_SEED", 20261223));
    std::string dir = makeTempDirectory("lumi_monkey");

    const auto ways = lumi::monkey::waysOn();
    ButtonMap map = calibrate(ways, dir);
    ASSERT_NE(map.button("SplashActivity", "playButton"), nullptr) << "the calibration did not see the splash";

    MonkeyScript monkey(seed, map, ways, dir);
    std::string script = monkey.generate(minutes * 60, minutes > 5 ? 20 : 5);
    std::ofstream(dir + "/monkey.txt") << script;  // kept for reproducing a failure by hand

    // Analytics on, to a local endpoint: every scene that reports says it was entered, and the network path
    // is soaked too.
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.route("/collect", LocalHttpServer::Reply::ok("ok"));
    GameRunOptions options;
    options.extraArgs = {"--analytics-endpoint", server.url("/collect"), "--seed", std::to_string(seed)};
    options.timeoutSeconds = 120 + minutes * 60;  // far beyond any healthy run: a frame that never returns

    auto run = runGame(script, options);
    const double wall = run.wallSeconds;

    ASSERT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 4000) << "\nscript: " << dir << "/monkey.txt";
    EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText.substr(0, 8000);
    ASSERT_TRUE(run.dump.is_object());
    EXPECT_EQ(run.dump["frame"].get<std::uint64_t>(), monkey.frames()) << "frames lost or added";

    // Every intermediate dump: written, at exactly the scripted frame, with a bounded node count.
    std::map<std::string, int> seenInDumps, entered;
    size_t maxNodes = 0;
    for (const auto& point : monkey.dumps()) {
        auto d = readJson(point.file);
        ASSERT_TRUE(d.is_object()) << point.file;
        EXPECT_EQ(d["frame"].get<std::uint64_t>(), point.frame) << point.file;
        size_t nodes = d["nodes"].size();
        EXPECT_LT(nodes, kNodeLimit) << point.file << " in " << d["scene"];
        maxNodes = std::max(maxNodes, nodes);
        // Mid-transition the scene's first child is the fade's mask, not a layer: no scene to count.
        if (d["scene"] != "Sprite") ++seenInDumps[d["scene"].get<std::string>()];
    }
    for (const auto& h : run.dump["http"]) {
        std::string scene = reportedScene(h.value("url", ""));
        if (!scene.empty()) ++entered[scene];
    }

    // The store: one whole property list, nothing put aside as corrupt, no temporary file left over.
    std::string storePath = run.dataDir + "/" + lumi::UserDefault::kFileName;
    auto parsed = lumi::parsePlistXml(readText(storePath));
    ASSERT_TRUE(parsed && parsed->isDict()) << storePath;
    for (const auto& entry : std::filesystem::directory_iterator(run.dataDir)) {
        std::string name = entry.path().filename().string();
        // gpu-cache: the GL driver's shader cache, kept in the data directory of a run given one.
        EXPECT_TRUE(name == lumi::UserDefault::kFileName || name == "Image_Save.png" || name == "gpu-cache")
            << "left behind: " << name;
    }
    {
        lumi::UserDefault reopened(storePath);
        EXPECT_TRUE(reopened.getBadCopyPath().empty());
        EXPECT_TRUE(reopened.contains("Scale_Ratio"));
    }

    // The tour gets through the scenes by their buttons. Random input derails it now and then (a switch that
    // locks the screen, a squeeze that moves every button), so only a long run must have seen every scene the
    // calibration reached; a short one must at least have got past the first.
    std::set<std::string> visited, missed;
    for (const auto& scene : map.scenes())
        (seenInDumps.count(scene) || entered.count(scene) ? visited : missed).insert(scene);
    if (minutes >= 20) {
        for (const auto& scene : missed) ADD_FAILURE() << scene << " never reached";
    } else if (map.scenes().size() > 1) {
        EXPECT_GE(visited.size(), 2u) << "the tour never left the first scene";
    }

    std::ostringstream summary;
    summary << "monkey: seed " << seed << ", " << monkey.frames() << " frames (" << monkey.frames() / 3600.0
            << " simulated minutes) in " << wall << " s wall (" << monkey.frames() / 60.0 / wall
            << "x real time), " << monkey.dumps().size() << " dumps, at most " << maxNodes << " nodes\n";
    summary << "  scenes in dumps:";
    for (const auto& [s, n] : seenInDumps) summary << " " << s << "=" << n;
    summary << "\n  scenes entered (analytics):";
    for (const auto& [s, n] : entered) summary << " " << s << "=" << n;
    summary << "\n  not visited:";
    for (const auto& scene : missed) summary << " " << scene;
    summary << "\n  input:";
    for (const auto& [k, n] : monkey.counts()) summary << " [" << k << "]=" << n;
    std::cout << summary.str() << std::endl;

    if (!HasFailure()) std::filesystem::remove_all(dir);
}
