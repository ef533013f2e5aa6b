/*
 * Feeds argument lists to parseCommandLine and checks both outcomes. The result holds either
 * options or an error text, so the first test needs options to be set before it reads any field,
 * while the second needs them to be absent and then searches the error. The lists start at the
 * first option, with no program name in front.
 */
#include "engine/runtime/CommandLine.hpp"

#include <gtest/gtest.h>

namespace lumi {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    auto r = parseCommandLine({"--headless",
                               "--replay",
                               "s.txt",
                               "--record",
                               "r.txt",
                               "--dump",
                               "d.json",
                               "--assets",
                               "/a",
                               "--data-dir",
                               "/d",
                               "--seed",
                               "42",
                               "--lang",
                               "fr",
                               "--frames",
                               "600",
                               "--analytics-endpoint",
                               "http://127.0.0.1:9/collect",
                               "--no-analytics",
                               "--frame-times",
                               "f.tsv"});
    // Stops the test here on failure, since the next line dereferences the optional.
    ASSERT_TRUE(r.options) << r.error;
    const CommandLine& c = *r.options;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.replayFile, "s.txt");
    EXPECT_EQ(c.recordFile, "r.txt");
    EXPECT_EQ(c.dumpFile, "d.json");
    EXPECT_EQ(c.assetsDir, "/a");
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.seed, 42u);
    EXPECT_EQ(c.lang, "fr");
    EXPECT_EQ(c.frames, 600u);
    EXPECT_EQ(c.analyticsEndpoint, "http://127.0.0.1:9/collect");
    EXPECT_TRUE(c.noAnalytics);
    EXPECT_EQ(c.frameTimesFile, "f.tsv");
}

TEST(CommandLine, RejectsBadInputWithAMessageNamingIt) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12x"}, "12x"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--frames", "abc"}, "--frames"},
        {{"--frame-times"}, "--frame-times"},
        {{"--lang", "f"}, "--lang"},
        {{"--lang", "f;rm"}, "--lang"},
        {{"--analytics-endpoint", "ftp://x"}, "ftp://x"},
        {{"--replay"}, "--replay"},
    };
    for (const auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // The message must not contain a line break, so it can be printed as a single line.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

}  // namespace
}  // namespace lumi
