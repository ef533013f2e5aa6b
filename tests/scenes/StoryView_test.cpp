// The story through the real game run headless: three pages, their narration, the play button and the
// back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"

using lumi::test::GameRun;
using lumi::test::runGame;

namespace {

// Splash, title screen, and the title's play button: the story is built at the tap.
const std::string kToStory = "wait 0.5\ntapnode playButton\nwait 2.0\ntapnode playButton\n";

// The two places where the next and play buttons stand; each lies in one button's box only.
const std::string kTapWhereNextIs = "tap 990 20\n";
const std::string kTapWherePlayIs = "tap 888 118\n";

struct Sound {
    double time;
    std::string call;
};

std::vector<Sound> sounds(const nlohmann::json& dump, const std::string& file) {
    std::vector<Sound> out;
    for (const auto& s : dump["sounds"])
        if (s["file"] == file) out.push_back({s["time"].get<double>(), s["call"]});
    return out;
}

std::vector<double> timesOf(const nlohmann::json& dump, const std::string& file, const std::string& call) {
    std::vector<double> out;
    for (const auto& s : sounds(dump, file))
        if (s.call == call) out.push_back(s.time);
    return out;
}

// The story's first frame: it hides the host's home-screen popup while it is built.
double storyStart(const GameRun& run) {
    for (const auto& h : run.dump["host"])
        if (h["call"] == "mainScreenFalse") return h["time"].get<double>();
    return -1;
}

nlohmann::json readDump(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* nodeNamed(const nlohmann::json& dump, const std::string& name) {
    for (const auto& n : dump["nodes"])
        if (n["name"] == name) return &n;
    return nullptr;
}

}  // namespace

TEST(StoryView, PagesTurnWithTheirNarrationAndThePlayButtonOpensTheLevelScreen) {
    std::string dir = lumi::test::makeTempDirectory("lumi_story");
    auto run = runGame(kToStory + "wait 1.5\ndump " + dir + "/page1.json\ntapnode nextButton\nwait 0.3\ndump " +
                       dir + "/page2.json\ntapnode nextButton\nwait 0.3\ndump " + dir +
                       "/page3.json\ntapnode playButton\nwait 1.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "LevelScreen");
    EXPECT_TRUE(run.dump["missing_assets"].empty()) << run.dump["missing_assets"];

    // Which nodes show on which page.
    struct Row {
        const char* node;
        std::set<int> pages;
    } rows[] = {
        {"character1", {1}},    {"character2", {2}},   {"textPanel", {1, 2}}, {"nextButton", {1, 2}},
        {"bubble1", {1}},       {"bubble2", {2}},      {"storyText1", {1}},   {"storyText2", {2}},
        {"beforePicture", {3}}, {"afterPicture", {3}}, {"playButton", {3}},   {"pin1", {3}},
        {"pin2", {3}},          {"pageTitle", {3}},
    };
    const char* backgrounds[] = {"Story_1.png", "Story_2.png", "Story_3.png"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        nlohmann::json dump = readDump(dir + "/page" + std::to_string(page) + ".json");
        ASSERT_TRUE(dump.is_object());
        EXPECT_EQ(dump["scene"], "StoryView");
        ASSERT_NE(nodeNamed(dump, "pageBackground"), nullptr);
        EXPECT_EQ((*nodeNamed(dump, "pageBackground"))["texture"], backgrounds[page - 1]);
        for (const auto& r : rows) {
            const nlohmann::json* n = nodeNamed(dump, r.node);
            ASSERT_NE(n, nullptr) << r.node;
            EXPECT_EQ((*n)["visible"].get<bool>(), r.pages.count(page) == 1) << r.node;
        }
    }
    nlohmann::json page1 = readDump(dir + "/page1.json");
    EXPECT_FALSE((*nodeNamed(page1, "storyText1"))["text"].get<std::string>().empty()) << "from the text table";

    // Page 1's narration from 1.0 s, cut at the first turn; page 2's 0.1 s after it, cut at the second.
    const double start = storyStart(run);
    std::vector<double> clicks = timesOf(run.dump, "Other button.mp3", "playEffect");
    std::vector<double> turns;
    for (double t : clicks)
        if (t > start) turns.push_back(t);
    ASSERT_EQ(turns.size(), 2u);
    auto story1 = timesOf(run.dump, "story_1.mp3", "playEffect");
    auto story2 = timesOf(run.dump, "story_2.mp3", "playEffect");
    ASSERT_EQ(story1.size(), 1u);
    ASSERT_EQ(story2.size(), 1u);
    EXPECT_NEAR(story1[0] - start, 1.0, 1.5 / 60);
    EXPECT_NEAR(story2[0] - turns[0], 0.1, 1.5 / 60);
    auto stops1 = timesOf(run.dump, "story_1.mp3", "stopEffect");
    auto stops2 = timesOf(run.dump, "story_2.mp3", "stopEffect");
    ASSERT_FALSE(stops1.empty());
    ASSERT_FALSE(stops2.empty());
    EXPECT_DOUBLE_EQ(stops1[0], turns[0]);
    EXPECT_DOUBLE_EQ(stops2[0], turns[1]);
}

TEST(StoryView, Page2sNarrationNeverPlaysOnPage3) {
    // Two turns closer together than page 2's 0.1 s narration delay: page 3 must stay silent.
    struct Case {
        const char* name;
        const char* between;
        int story2Plays;
    } cases[] = {{"two frames apart", "frames 2", 0}, {"0.3 s apart", "wait 0.3", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run =
            runGame(kToStory + "wait 1.5\ntapnode nextButton\n" + c.between + "\ntapnode nextButton\nwait 1.0\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], "StoryView");
        EXPECT_TRUE((*run.node("playButton"))["visible"].get<bool>()) << "on page 3";
        EXPECT_EQ(timesOf(run.dump, "story_2.mp3", "playEffect").size(), size_t(c.story2Plays));
        EXPECT_EQ(timesOf(run.dump, "story_1.mp3", "playEffect").size(), 1u);
    }
}

TEST(StoryView, HiddenButtonsDoNotReact) {
    struct Case {
        const char* name;
        std::string script;
        const char* background;
        int turns;  // pages turned before the tap on the hidden button
    } cases[] = {
        {"play on page 1", kToStory + "wait 1.5\n" + kTapWherePlayIs + "wait 1.2\n", "Story_1.png", 0},
        {"play on page 2", kToStory + "wait 1.5\ntapnode nextButton\nwait 0.3\n" + kTapWherePlayIs + "wait 1.2\n",
         "Story_2.png", 1},
        {"next on page 3",
         kToStory + "wait 1.5\ntapnode nextButton\nwait 0.3\ntapnode nextButton\nwait 0.3\n" + kTapWhereNextIs +
             "wait 1.2\n",
         "Story_3.png", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runGame(c.script);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], "StoryView");
        EXPECT_EQ((*run.node("pageBackground"))["texture"], c.background);
        const double start = storyStart(run);
        int clicks = 0;
        for (double t : timesOf(run.dump, "Other button.mp3", "playEffect")) clicks += t > start;
        EXPECT_EQ(clicks, c.turns) << "one click per page turned, none for the hidden button";
    }
}

TEST(StoryView, BackKeyLeavesForTheMainScreenOnceSwitchedOn) {
    struct Case {
        const char* name;
        std::string script;
        const char* scene;
        const char* voiceStopped;  // the narration the key cuts off
    } cases[] = {
        {"before 2 s", kToStory + "wait 1.5\nback\nwait 1.2\n", "StoryView", nullptr},
        {"page 1", kToStory + "wait 2.5\nback\nwait 1.2\n", "MainScreen", "story_1.mp3"},
        {"page 2", kToStory + "wait 2.5\ntapnode nextButton\nwait 0.5\nback\nwait 1.2\n", "MainScreen",
         "story_2.mp3"},
        {"page 3",
         kToStory + "wait 2.5\ntapnode nextButton\nwait 0.5\ntapnode nextButton\nwait 0.5\nback\nwait 1.2\n",
         "MainScreen", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runGame(c.script);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], c.scene);
        if (std::string(c.scene) != "MainScreen") continue;
        // The key's moment: the last stop of every effect.
        double keyAt = -1;
        for (const auto& s : run.dump["sounds"])
            if (s["call"] == "stopAllEffects") keyAt = s["time"].get<double>();
        ASSERT_GT(keyAt, storyStart(run));
        if (c.voiceStopped) {
            auto stops = timesOf(run.dump, c.voiceStopped, "stopEffect");
            ASSERT_FALSE(stops.empty());
            EXPECT_DOUBLE_EQ(stops.back(), keyAt);
        }
        // The title screen is back with its own entry voice 1 s after the 1 s fade began.
        auto voices = timesOf(run.dump, "lumivessa.mp3", "playEffect");
        ASSERT_EQ(voices.size(), 2u);
        EXPECT_NEAR(voices[1] - keyAt, 1.0, 1.5 / 60);
    }
}

TEST(StoryView, NextButtonStartsToPulseLateOnEachPage) {
    std::string dir = lumi::test::makeTempDirectory("lumi_story_pulse");
    // Page 1 pulses from 13.23 s; page 2, turned at 14 s, pulses 11.29 s after its turn.
    auto run = runGame(kToStory + "wait 13.1\ndump " + dir + "/before.json\nwait 0.3\ndump " + dir +
                       "/after.json\nwait 0.6\ntapnode nextButton\nwait 11.1\ndump " + dir +
                       "/page2before.json\nwait 0.4\ndump " + dir + "/page2after.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    struct Row {
        const char* dump;
        bool pulsing;
    } rows[] = {{"before", false}, {"after", true}, {"page2before", false}, {"page2after", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dump);
        nlohmann::json dump = readDump(dir + "/" + r.dump + ".json");
        const nlohmann::json* next = nodeNamed(dump, "nextButton");
        ASSERT_NE(next, nullptr);
        // A tap runs one pulse of 1 s of its own; 11 s later only the forever pulse can be running.
        EXPECT_EQ((*next)["actions"].get<int>() > 0, r.pulsing);
    }
}

TEST(StoryView, AnEarlyTurnLeavesNoneOfPage1sTimersBehind) {
    std::string dir = lumi::test::makeTempDirectory("lumi_story_early_turn");
    // Turned at 3 s, page 1's pulse (13.23 s) is still pending: page 2's button must wait for its own
    // 11.29 s, to about 14.3 s, while "story_2.mp3" is still being read.
    auto run = runGame(kToStory + "wait 3\ntapnode nextButton\nwait 10.8\ndump " + dir +
                       "/atPage1sTime.json\nwait 0.9\ndump " + dir + "/atPage2sTime.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    struct Row {
        const char* dump;
        bool pulsing;
    } rows[] = {{"atPage1sTime", false}, {"atPage2sTime", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dump);
        nlohmann::json dump = readDump(dir + "/" + r.dump + ".json");
        const nlohmann::json* next = nodeNamed(dump, "nextButton");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ((*next)["actions"].get<int>() > 0, r.pulsing);
    }
    // Page 2's narration 0.1 s after the turn, once.
    auto clicks = timesOf(run.dump, "Other button.mp3", "playEffect");
    auto story2 = timesOf(run.dump, "story_2.mp3", "playEffect");
    ASSERT_FALSE(clicks.empty());
    ASSERT_EQ(story2.size(), 1u);
    EXPECT_NEAR(story2[0] - clicks.back(), 0.1, 1.5 / 60);
}
