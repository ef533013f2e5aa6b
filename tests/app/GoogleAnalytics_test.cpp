/*
 * Points the reporter at a local HTTP server through environment variables, sends a hit and
 * compares what the server received and what was logged. Nothing arrives by itself: the test must
 * pump the shared HTTP client until the call-backs have run, and only then are the log lines there
 * to check. An environment change counts only after reloadAnalyticsSettings, so the helpers pair
 * the two.
 */
#include "analytics/GoogleAnalytics.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "analytics/AnalyticsSettings.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/HttpClient.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using lumi::test::LocalHttpServer;

class GoogleAnalyticsTest : public ::testing::Test {
protected:
    void useEndpoint(const std::string& url) {
        ::setenv("LUMIVESSA_ANALYTICS_ENDPOINT", url.c_str(), 1);
        ::setenv("LUMIVESSA_TRACKING_ID", "UA-12345678-9", 1);
        reloadAnalyticsSettings();
    }
    // The reload here also covers the test that switches analytics off: that one unsets its own
    // variable but leaves the reload to this step.
    void TearDown() override {
        ::unsetenv("LUMIVESSA_ANALYTICS_ENDPOINT");
        ::unsetenv("LUMIVESSA_TRACKING_ID");
        reloadAnalyticsSettings();
        lumi::Director::getInstance()->end();
    }
    // Delivers responses until `count` call-backs ran (or a few seconds passed).
    void deliver(size_t count) {
        // 100 rounds of up to 50 ms bound the wait at about five seconds. The final check is for
        // equality, so a surplus call-back in the last batch fails too.
        size_t done = 0;
        for (int i = 0; i < 100 && done < count; ++i) {
            lumi::HttpClient::getInstance().waitForResponses(std::chrono::milliseconds(50));
            done += lumi::HttpClient::getInstance().dispatchResponses();
        }
        EXPECT_EQ(done, count);
    }
    bool logged(const std::string& text) {
        for (const auto& e : lumi::logging::entries())
            if (e.text == text) return true;
        return false;
    }
};

TEST_F(GoogleAnalyticsTest, SendsTheHitWithItsPiecesInOrder) {
    LocalHttpServer collector;
    collector.route("/collect", LocalHttpServer::Reply::ok("ok"));
    useEndpoint(collector.url("/collect"));
    auto reporter = GoogleAnalytics::create();
    reporter->call_google_analytics("QZT_Phase2");
    deliver(1);
    // The server keeps its own record, so it is waited for separately; the ASSERT stops the test
    // before a missing first line is read.
    ASSERT_TRUE(collector.waitForRequests(1, std::chrono::seconds(2)));
    // The whole line is compared, so a changed order of parameters fails as well. The tracking ID
    // must appear twice: as tid and at the end of cid.
    EXPECT_EQ(collector.requestLines().at(0),
              "GET /collect?v=1&ul=en-us&t=appview&sr=1024x768&an=Lumivessa&a=448166238&tid=UA-12345678-9"
              "&aid=com.tobrenza.lumivessa&cid=LumivessaUA-12345678-9&_u=.sB&av=1.0.0&_v=ma1b3&cd=QZT_Phase2"
              "&qt=2500&z=185 HTTP/1.1");
    EXPECT_TRUE(logged("POST test1 completed"));
    EXPECT_TRUE(logged("response code: 200"));
    EXPECT_TRUE(logged("response code: HTTP Status Code: 200, tag = POST test1"));
    EXPECT_TRUE(logged("Success. Thank You"));
}

TEST_F(GoogleAnalyticsTest, TwoReportersSendTwoIdenticalHits) {
    LocalHttpServer collector;
    collector.route("/collect", LocalHttpServer::Reply::ok(""));
    useEndpoint(collector.url("/collect"));
    GoogleAnalytics::create()->call_google_analytics("QZT_LevelScreen");
    GoogleAnalytics::create()->call_google_analytics("QZT_LevelScreen");
    deliver(2);
    ASSERT_TRUE(collector.waitForRequests(2, std::chrono::seconds(2)));
    auto lines = collector.requestLines();
    // Equal lines mean that a hit carries nothing that differs per reporter or per send, such as a
    // counter or a random number.
    EXPECT_EQ(lines[0], lines[1]);
}

TEST_F(GoogleAnalyticsTest, AnUnreachableEndpointOnlyLogsTheFailure) {
    useEndpoint("http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/collect");
    {
        // The reporter's scene is long gone when the answer comes: the request keeps it alive.
        auto reporter = GoogleAnalytics::create();
        reporter->call_google_analytics("QZT_MainScreen");
    }
    // A refused connection must still produce one call-back, otherwise this count stays at 0.
    deliver(1);
    EXPECT_TRUE(logged("response failed"));
}

TEST_F(GoogleAnalyticsTest, OffMeansNothingIsSent) {
    ::setenv("LUMIVESSA_ANALYTICS", "off", 1);
    reloadAnalyticsSettings();
    // The client is shared by the whole process, so the count is compared with its earlier value
    // and not with zero.
    size_t before = lumi::HttpClient::getInstance().getRecords().size();
    GoogleAnalytics::create()->call_google_analytics("QZT_StoryView");
    EXPECT_EQ(lumi::HttpClient::getInstance().getRecords().size(), before);
    ::unsetenv("LUMIVESSA_ANALYTICS");
}

}  // namespace
