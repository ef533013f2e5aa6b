/*
 * Runs the whole application headless from a scripted replay and checks its exit code and the JSON
 * state it dumps. `runWith` writes the script to a temporary directory, builds a command line
 * around it and starts the application with a `DemoDelegate`, which puts a `DemoLayer` on screen
 * at launch. Touches and key presses from the script move the layer's box and write log lines, and
 * the tests see these effects only through the dump. Runs in one process share the directory, so
 * each clears the previous dump first.
 */
#include "engine/runtime/Application.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace lumi {
namespace {

// A tiny demo game: one layer with a box that follows the finger and counts taps.
class DemoLayer : public Layer {
public:
    int began = 0, ended = 0, backs = 0;
    Ref<Node> box;
    bool init() override {
        setTouchEnabled(true);
        setKeypadEnabled(true);
        box = Node::create();
        box->setName("box");
        box->setContentSize({100, 50});
        // Centring the anchor makes the position the middle of the box, which the expected
        // bounding box in the replay test relies on.
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(200, 300);
        // The 3 is the z order and the 7 the tag, both looked up in the dump.
        addChild(box, 3, 7);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch>& t) override {
        ++began;
        // Only the first touch is followed. Its location is converted because the box's position
        // is relative to this layer.
        box->setPosition(convertToNodeSpace(t[0].getLocation()));
    }
    void onTouchesMoved(const std::vector<Touch>& t) override {
        box->setPosition(convertToNodeSpace(t[0].getLocation()));
    }
    void onTouchesEnded(const std::vector<Touch>&) override {
        ++ended;
        // The layer is out of the tests' reach once the run ends, so the count travels through the
        // log.
        logLine("taps: %d", ended);
    }
    void onKeyBackClicked() override {
        ++backs;
        logLine("back pressed");
    }
    const char* typeName() const override { return "DemoLayer"; }
};

struct DemoDelegate : ApplicationDelegate {
    std::vector<std::string> events;
    bool applicationDidFinishLaunching() override {
        auto scene = Scene::create();
        auto layer = makeRef<DemoLayer>();
        // `init` creates the box, so it has to run before the scene starts and touches arrive.
        layer->init();
        // This name becomes the first part of the node paths in the dump, as in "DemoLayer/box".
        layer->setName("DemoLayer");
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    void applicationDidReceiveHostNotification(const std::string& m, const std::string& a) override {
        events.push_back("host " + m + " " + a);
    }
};

struct RunResult {
    int code;
    nlohmann::json dump;
};

RunResult runWith(const std::string& script, std::vector<std::string> extra = {}) {
    auto dir = std::filesystem::temp_directory_path() / ("lumi_app_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the application reads it.
    std::ofstream(dir / "s.txt") << script;
    std::string dump = (dir / "d.json").string();
    // If a run writes no dump, the result then stays null instead of picking up an earlier run's
    // file.
    std::filesystem::remove(dump);
    std::vector<std::string> args = {"lumivessa", "--headless", "--replay",   (dir / "s.txt").string(),
                                     "--dump",    dump,         "--data-dir", (dir / "data").string(),
                                     "--assets",  dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers refer into the strings of `args`, so `extra` must be appended before they are
    // taken and `args` left alone until `run` returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    DemoDelegate delegate;
    int code = Application::getInstance()->run(static_cast<int>(argv.size()), argv.data(), delegate);
    RunResult r{code, {}};
    std::ifstream in(dump);
    // With exceptions turned off, malformed JSON gives a discarded value, which fails the
    // `is_object` check instead of throwing.
    if (in) r.dump = nlohmann::json::parse(in, nullptr, false);
    return r;
}

TEST(Application, HeadlessReplayDrivesTheSceneAndDumpsIt) {
    auto r = runWith("tap 100 100\nwait 0.5\ndrag 10 10 500 600 0.25\nback\nhost ScaleMyView 40\nwait 1\n");
    ASSERT_EQ(r.code, 0);
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ(r.dump["scene"], "DemoLayer");
    // tap: 1 frame; wait 0.5: 30; drag 0.25: 15 moves + the frame before the up; wait 1: 60.
    EXPECT_EQ(r.dump["frame"], 1 + 30 + 16 + 60);
    const auto& nodes = r.dump["nodes"];
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]["type"], "Scene");
    EXPECT_EQ(nodes[1]["path"], "DemoLayer");
    EXPECT_EQ(nodes[2]["path"], "DemoLayer/box");
    EXPECT_EQ(nodes[2]["tag"], 7);
    EXPECT_EQ(nodes[2]["z"], 3);
    // The box stays where the drag's last move put it, at (500, 600).
    EXPECT_EQ(nodes[2]["x"], 500);
    EXPECT_EQ(nodes[2]["y"], 600);
    // Left and bottom are the centre less half the size: 500 - 50 = 450 and 600 - 25 = 575.
    EXPECT_EQ(nodes[2]["box"], nlohmann::json({450, 575, 100, 50}));
    bool sawTaps = false, sawBack = false;
    for (const auto& line : r.dump["log"]) {
        // The tap and the drag each end one touch, so the second log line reads 2.
        if (line["text"] == "taps: 2") sawTaps = true;
        if (line["text"] == "back pressed") sawBack = true;
    }
    EXPECT_TRUE(sawTaps);
    EXPECT_TRUE(sawBack);
    for (const char* field : {"globals", "store", "sounds", "http", "host", "missing_assets", "paths", "time"})
        EXPECT_TRUE(r.dump.contains(field)) << field;
}

TEST(Application, BadReplayLineExitsWithCode2) {
    // The valid first line does not save the script: one bad line fails the run.
    EXPECT_EQ(runWith("wait 1\nfly 3\n").code, 2);
    // No node in the demo scene is called "nobody".
    EXPECT_EQ(runWith("tapnode nobody\n").code, 2);
}

TEST(Application, FrameLimitStopsTheRun) {
    // At 60 frames a second the wait alone would take 600 frames, so ending at 12 shows that the
    // limit cut it short, and that this still counts as success.
    auto r = runWith("wait 10\n", {"--frames", "12"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.dump["frame"], 12);
}

}  // namespace
}  // namespace lumi
