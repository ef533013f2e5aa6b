// The screen-view endpoint down, hung or talking nonsense: the game must play exactly as with a healthy one
// (the requests live on the HTTP worker; the frame loop only picks up answers that are already there) and
// must exit promptly with a request still hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "analytics/AnalyticsSettings.hpp"
#include "analytics/GoogleAnalytics.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/HttpClient.hpp"
#include "monkey/MonkeyRuns.hpp"
#include "monkey/MonkeyScript.hpp"
#include "support/GameRunner.hpp"
#include "support/InProcessGame.hpp"
#include "support/LocalHttpServer.hpp"

using lumi::monkey::hasSanitizerReport;
using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::LocalHttpServer;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

// The walk through every scene built so far (the longest calibration route), with the squeeze and a
// background trip on the way: each scene entered sends its screen view.
std::string walkThroughTheScenes() {
    auto plan = lumi::monkey::calibrationPlan(lumi::monkey::waysOn(), makeTempDirectory("lumi_walk"));
    std::string script = plan.empty() ? "frames 60\n" : plan.front().script;
    return script + "background\nframes 30\nforeground\nwait 2\n";
}

bool logHas(const nlohmann::json& dump, const std::string& text) {
    for (const auto& l : dump["log"])
        if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// Only the parts of a dump that the network must not change: where the game is and what it shows.
nlohmann::json playState(const nlohmann::json& dump) {
    nlohmann::json nodes = nlohmann::json::array();
    for (const auto& n : dump["nodes"])
        nodes.push_back({n["path"], n["visible"], n["x"], n["y"], n["opacity"], n.value("texture", "")});
    return {{"scene", dump["scene"]}, {"frame", dump["frame"]}, {"nodes", nodes}, {"store", dump["store"]}};
}

}  // namespace

TEST(AnalyticsFaults, ADeadHungOrBabblingEndpointChangesNothingInTheGame) {
    const std::string script = walkThroughTheScenes();
    auto play = [&](const std::string& endpoint) {
        GameRunOptions options;
        options.extraArgs = {"--analytics-endpoint", endpoint, "--seed", "5"};
        // Far beyond a healthy run, short of the request's own time-outs stacking up scene after scene.
        options.timeoutSeconds = 120;
        return runGame(script, options);
    };

    LocalHttpServer healthy;
    healthy.route("/collect", LocalHttpServer::Reply::ok("ok"));
    GameRun reference = play(healthy.url("/collect"));
    ASSERT_TRUE(reference.exitCode == 0 || reference.exitCode == 2) << reference.stderrText;
    ASSERT_TRUE(reference.dump.is_object());
    const size_t hits = reference.dump["http"].size();

    struct Case {
        const char* what;
        LocalHttpServer::Reply reply;
        bool listening;
    } cases[] = {
        {"nobody listening", LocalHttpServer::Reply::ok(""), false},
        {"accepts and never answers", LocalHttpServer::Reply::silent(), true},
        {"answers with bytes that are not HTTP", LocalHttpServer::Reply::garbage(), true},
        {"answers 500 with a body", LocalHttpServer::Reply::status(500, "<html>oops</html>"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        server.route("/collect", c.reply);
        std::string endpoint =
            c.listening ? server.url("/collect")
                        : "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/collect";
        GameRun run = play(endpoint);
        ASSERT_NE(run.exitCode, lumi::test::kTimedOut) << "the game did not exit";
        EXPECT_EQ(run.exitCode, reference.exitCode) << run.stderrText;
        EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText;
        ASSERT_TRUE(run.dump.is_object());
        // Same frames, same scenes, same pictures in the same places: nothing waited for the network.
        EXPECT_EQ(playState(run.dump), playState(reference.dump));
        EXPECT_EQ(run.dump["http"].size(), hits) << "every screen view was still sent";
        if (hits > 0 && c.listening) {
            EXPECT_TRUE(server.waitForRequests(1, std::chrono::seconds(5))) << "the endpoint heard the hits";
        }
        if (hits > 0 && c.reply.kind == LocalHttpServer::Reply::Kind::Silent) {
            // A hung request never completed during the run, yet every frame ran: the frame loop never waited.
            EXPECT_FALSE(logHas(run.dump, "completed")) << "an answer came from a server that never answers";
        }
    }
}

// The reporter on its own: while the endpoint sits on the request, a thousand frames run and none of them
// blocks on it.
class HungEndpoint : public lumi::test::InProcessGame {
protected:
    void TearDown() override {
        ::unsetenv("LUMIVESSA_ANALYTICS_ENDPOINT");
        reloadAnalyticsSettings();
        InProcessGame::TearDown();
    }
};

TEST_F(HungEndpoint, FramesRunOnWhileTheRequestHangs) {
    LocalHttpServer server;
    server.route("/collect", LocalHttpServer::Reply::silent());
    ::setenv("LUMIVESSA_ANALYTICS_ENDPOINT", server.url("/collect").c_str(), 1);
    reloadAnalyticsSettings();
    auto reporter = GoogleAnalytics::create();
    scene->addChild(reporter);
    reporter->call_google_analytics("QZT_MainScreen");
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(5))) << "the worker sent it without a frame";

    auto& http = lumi::HttpClient::getInstance();
    size_t answered = 0;
    for (int i = 0; i < 1000; ++i) {
        director()->mainLoop(kDt);
        answered += http.dispatchResponses();  // what the game's frame does after the scene's update
    }
    EXPECT_EQ(frame(), 1000u);
    // Had any frame waited for the request, the client's time-out would have passed inside it and the
    // failure would have been handed over by now.
    EXPECT_EQ(answered, 0u);
    EXPECT_FALSE(logged("response failed"));

    // Leaving with the request still hanging cuts it off instead of waiting it out, and lets the reporter go.
    http.shutdown();
    EXPECT_TRUE(logged("http: shut down with 1 request(s) unanswered (1 cut off in flight)"));
    server.stop();
}
