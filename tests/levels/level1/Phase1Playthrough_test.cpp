// Level 1 played from the goggles to the pulsing next-level button, through the real game.

#include <gtest/gtest.h>

#include <filesystem>

#include "Phase1Run.hpp"
#include "support/LocalHttpServer.hpp"

namespace level1test {
namespace {

using lumi::test::LocalHttpServer;

const char* kPrompt1 = "TAP ON THE GLASSE  AND TAKE IT OFF.mp3";
const char* kPrompt2 = "PICK UP THE TONGS AND CLEAN THE AREA WITH HELP OF COTTON .mp3";
const char* kPrompt3 = "CHOOSE THE NEEDLE AND GIVE ANESTHESIA TO THE PATIENT .mp3";

// The playthrough with a screenshot at the start, dumps just after the injection and a second later, and a
// screenshot at the end.
std::string playthroughWithLooks() {
    std::string script = replayFile("level1_playthrough.txt");
    auto insertAfter = [&script](const std::string& line, const std::string& extra) {
        size_t at = script.find("\n" + line + "\n");
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) script.insert(at + line.size() + 2, extra);
    };
    insertAfter("wait 2.5", "screenshot {work}/start.png\n");
    // Replaces the final wait of 3.5 s by the same time in three steps.
    size_t last = script.rfind("wait 3.5");
    EXPECT_NE(last, std::string::npos);
    if (last != std::string::npos)
        script.replace(last, 8, "wait 0.1\ndump {work}/cry.json\nwait 1.1\ndump {work}/happy.json\nwait 2.3");
    script += "screenshot {work}/end.png\n";
    return script;
}

std::vector<std::string> withoutRepeats(const std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (const auto& s : list)
        if (out.empty() || out.back() != s) out.push_back(s);
    return out;
}

TEST(Phase1Playthrough, FromTheGogglesToTheNextLevelButton) {
    LocalHttpServer collector;
    ASSERT_TRUE(collector.isRunning());
    collector.route("/collect", LocalHttpServer::Reply::ok("ok"));
    GameRunOptions options;
    options.extraArgs = {"--analytics-endpoint", collector.url("/collect")};

    Phase1Run run = runPhase1(playthroughWithLooks(), options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_TRUE(run.dump.is_object());
    EXPECT_EQ(run.dump["scene"], "Phase1");
    EXPECT_EQ(run.dump["globals"]["whichLevel"], 1);
    EXPECT_TRUE(run.dump["missing_assets"].empty()) << run.dump["missing_assets"];

    // Every tool is back on the panel, used.
    for (int i = 1; i <= 4; ++i) {
        const auto& tool = nodeIn(run.dump, "Phase1/toolPanel/panelTools[" + std::to_string(i) + "]");
        ASSERT_TRUE(tool.is_object()) << i;
        EXPECT_TRUE(tool["visible"]) << i;
        EXPECT_EQ(tool["opacity"], 150) << i;
    }
    EXPECT_FALSE(nodeIn(run.dump, "goggles")["visible"]);
    EXPECT_FALSE(nodeIn(run.dump, "fullNeedle")["visible"]);
    EXPECT_EQ(nodeIn(run.dump, "injectZone")["x"], 10000);
    EXPECT_EQ(nodeIn(run.dump, "tongsBack")["x"], 10000);

    // The next-level button pulses once the level is done, not before.
    const nlohmann::json cry = run.snapshot("cry.json"), happy = run.snapshot("happy.json");
    const auto& nextBefore = nodeIn(happy, "nextLevelButton");
    const auto& nextAfter = nodeIn(run.dump, "nextLevelButton");
    ASSERT_TRUE(nextBefore.is_object() && nextAfter.is_object());
    EXPECT_EQ(nextBefore["actions"], 0);
    EXPECT_GE(nextAfter["actions"], 1);
    EXPECT_GE(nextAfter["scaleX"].get<double>(), 1.0);
    EXPECT_LE(nextAfter["scaleX"].get<double>(), 1.1 + 1e-4);

    // She cries at the injection, smiles a second later and is calm again at the end.
    EXPECT_EQ(nodeIn(cry, "eyebrow")["texture"], "phase 1 3_eyeBrow_Cry.png");
    EXPECT_EQ(nodeIn(cry, "lips")["texture"], "phase 1 3_lips_Cry.png");
    EXPECT_EQ(nodeIn(happy, "lips")["texture"], "phase 1 3_lips_happy.png");
    EXPECT_EQ(nodeIn(run.dump, "eyebrow")["texture"], "phase 1 3_eyeBrow_Normal.png");

    // The voice prompts and the effects, in order (the rubbing sound restarts while rubbing).
    std::vector<std::string> effects = soundsIn(run.dump);
    EXPECT_EQ(countOf(effects, kPrompt1), 1);
    EXPECT_EQ(countOf(effects, kPrompt2), 1);
    EXPECT_EQ(countOf(effects, kPrompt3), 1);
    EXPECT_GE(countOf(effects, "cotton rub.mp3"), 5);
    const std::vector<std::string> expected = {
        "Panel Entry.mp3",       kPrompt1,
        "Tool Entry & Exit.mp3",  // four tools, one whoosh each (repeats folded)
        "Goggle Tap.mp3",        kPrompt2,
        "tap button.mp3",  // tongs picked up
        "plucker pick.mp3",      "Cotton Dip in Liquid.mp3",
        "tap button.mp3",  // tongs touched again
        "cotton rub.mp3",        kPrompt3,
        "PARTICLE 1.mp3",  // the clean nose
        "tap button.mp3",  // needle picked up
        "injection suck.mp3",
        "tap button.mp3",  // filled needle picked up
        "injection give.mp3",
        "PARTICLE 1.mp3",  // the injection
        "PARTICLE.mp3",    // the level
    };
    EXPECT_EQ(withoutRepeats(effects), expected);
    EXPECT_EQ(countOf(effects, "Tool Entry & Exit.mp3"), 4);
    EXPECT_EQ(countOf(effects, "injection suck.mp3"), 2);

    // One screen view, and it is this level's.
    EXPECT_EQ(lumi::test::countContaining(lumi::test::httpUrls(run.dump), "cd=QZT_Phase1&"), 1);
    EXPECT_EQ(run.dump["http"].size(), 1u);
    ASSERT_TRUE(collector.waitForRequests(1, std::chrono::seconds(5)));
    auto lines = collector.requestLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("GET /collect?"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("cd=QZT_Phase1&"), std::string::npos) << lines[0];

    // The two looks at the level were taken.
    for (const char* shot : {"start.png", "end.png"})
        EXPECT_GT(std::filesystem::file_size(run.work + "/" + shot), 10000u) << shot;
}

}  // namespace
}  // namespace level1test
