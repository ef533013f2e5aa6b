#pragma once
// A test suite whose cases all read one run of the game, played once for the whole suite with its
// analytics sent to a local collector ("/collect" answers "ok"). The suite names how the run is played;
// every case starts only when the collector runs, the run ended with 0 and left a dump, and (when the
// suite names one with kScene) the dump's scene is the expected one.
//
//   class Phase3Playthrough : public lumi::test::PlayedOnce<Phase3Playthrough> {
//   public:
//       static constexpr const char* kScene = "Phase3";
//       static GameRun play(const std::string& endpoint) {
//           return runGameIn(dir, script, {"--analytics-endpoint", endpoint});
//       }
//   };
//   TEST_F(Phase3Playthrough, X) { EXPECT_EQ(run->dump["globals"]["whichLevel"], 3); server->requestLines(); }

#include <gtest/gtest.h>

#include <string>

#include "GameRunner.hpp"
#include "LocalHttpServer.hpp"

namespace lumi::test {

template <class Suite>
class PlayedOnce : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new LocalHttpServer();
        server->route("/collect", LocalHttpServer::Reply::ok("ok"));
        run = new GameRun(Suite::play(server->url("/collect")));
    }
    static void TearDownTestSuite() {
        delete run;
        delete server;
        run = nullptr;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server->isRunning());
        ASSERT_EQ(run->exitCode, 0) << run->stderrText;
        ASSERT_TRUE(run->dump.is_object());
        if constexpr (requires { Suite::kScene; }) {
            ASSERT_EQ(run->dump["scene"], Suite::kScene);
        }
    }

    static inline LocalHttpServer* server = nullptr;
    static inline GameRun* run = nullptr;
};

}  // namespace lumi::test
