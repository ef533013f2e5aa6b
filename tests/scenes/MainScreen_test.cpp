// The title screen through the real game run headless: title lock, switches, the girl's voice, the share
// lock and the shared picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Image.hpp"
#include "support/GameRunner.hpp"

using lumi::test::Box;
using lumi::test::boxOf;
using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::runGame;

namespace {

// From the splash to the title screen; the screen's clock starts about one frame after this.
const std::string kToMainScreen = "wait 0.5\ntapnode playButton\n";

struct Sound {
    double time;
    std::string call, file;
};

std::vector<Sound> sounds(const GameRun& run, const std::string& file) {
    std::vector<Sound> out;
    for (const auto& s : run.dump["sounds"])
        if (s["file"] == file) out.push_back({s["time"].get<double>(), s["call"], s["file"]});
    return out;
}

int countPlays(const GameRun& run, const std::string& file) {
    auto all = sounds(run, file);
    return int(std::count_if(all.begin(), all.end(), [](const Sound& s) { return s.call == "playEffect"; }));
}

int countHost(const GameRun& run, const std::string& call) {
    auto calls = run.hostCalls();
    return int(std::count(calls.begin(), calls.end(), call));
}

// The title screen's first frame: its entry voice is due one second later.
double mainScreenStart(const GameRun& run) {
    for (const auto& s : sounds(run, "lumivessa.mp3"))
        if (s.call == "playEffect") return s.time - 1.0;
    return -1;
}

std::string currentAnimation(const GameRun& run, const std::string& node) {
    const nlohmann::json* n = run.node(node);
    if (!n) return "";
    for (const auto& t : (*n)["animations"])
        if (t["track"] == 1) return t["current"];
    return "";
}

}  // namespace

TEST(MainScreen, EntryMusicVoiceAndHostPopups) {
    auto run = runGame(kToMainScreen + "wait 1.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "MainScreen");
    EXPECT_EQ(run.dump["globals"]["I5_Width"], 120);
    EXPECT_EQ(countPlays(run, "lumivessa.mp3"), 1);
    bool music = false;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playBackgroundMusic" && s["file"] == "main screen.mp3" && s["loop"] == true)
            music = true;
    EXPECT_TRUE(music);
    EXPECT_EQ(countHost(run, "showMore"), 1);
    EXPECT_EQ(countHost(run, "mainScreenTrue"), 1);
    EXPECT_TRUE(run.dump["missing_assets"].empty()) << run.dump["missing_assets"];
}

TEST(MainScreen, TitleIsLockedForTheFirstThreePointOneFiveSeconds) {
    // A tap at 3.0 s is ignored; one at 3.3 s spins the title and says its name again.
    auto run = runGame(kToMainScreen + "wait 2.98\ntapnode title\nwait 0.3\ntapnode title\nwait 0.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto voices = sounds(run, "lumivessa.mp3");
    std::vector<double> plays;
    for (const auto& s : voices)
        if (s.call == "playEffect") plays.push_back(s.time);
    ASSERT_EQ(plays.size(), 2u);
    const double start = mainScreenStart(run);
    EXPECT_GT(plays[1] - start, 3.15);
    EXPECT_LT(plays[1] - start, 3.4);
    // The title is mid-spin.
    const nlohmann::json* title = run.node("title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT((*title)["scaleX"].get<double>(), 1.0);
}

TEST(MainScreen, TitleVoiceLastsTwoPointOneOneSecondsAndComesAgainAfterTheLock) {
    // Spin at 3.3 s (voice on the background for 2.11 s); spin again after the 2.15 s lock, at 5.6 s:
    // the voice has ended, so it speaks again.
    auto run = runGame(kToMainScreen + "wait 3.3\ntapnode title\nwait 2.3\ntapnode title\nwait 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Sound> voice = sounds(run, "lumivessa.mp3");
    std::vector<double> plays, stops;
    for (const auto& s : voice) (s.call == "playEffect" ? plays : stops).push_back(s.time);
    ASSERT_EQ(plays.size(), 3u);
    ASSERT_GE(stops.size(), 1u);
    EXPECT_NEAR(stops[0] - plays[1], 2.11, 1.5 / 60);
}

TEST(MainScreen, SecondMusicTapWithinPointFourSecondsIsIgnored) {
    struct Case {
        const char* name;
        const char* secondTapAfter;
        int music;  // after both taps
        int clicks;
    };
    const Case cases[] = {
        {"within the pulse", "0.25", 0, 1},
        {"after the pulse", "0.5", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runGame(kToMainScreen + "wait 1.5\ntapnode musicButton\nwait " + c.secondTapAfter +
                           "\ntapnode musicButton\nwait 0.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["globals"]["music"], c.music);
        EXPECT_EQ(countPlays(run, "Other button.mp3") - 1, c.clicks);  // the splash's click comes first
        const nlohmann::json* button = run.node("musicButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ((*button)["texture"], c.music ? "mainscreen_soundon.png" : "mainscreen_soundof.png");
        EXPECT_EQ((*button)["opacity"], 255);
        std::vector<double> volumes;
        for (const auto& s : run.dump["sounds"])
            if (s["call"] == "setBackgroundMusicVolume") volumes.push_back(s["volume"].get<double>());
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(volumes.back(), c.music);
    }
}

TEST(MainScreen, SoundSwitchSetsTheEffectsVolume) {
    auto run = runGame(kToMainScreen + "wait 1.5\ntapnode soundButton\nwait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["globals"]["sfx"], 0);
    EXPECT_EQ((*run.node("soundButton"))["texture"], "mainscreen_micof.png");
    double volume = -1;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "setEffectsVolume") volume = s["volume"].get<double>();
    EXPECT_EQ(volume, 0.0);
}

TEST(MainScreen, GirlLipSyncsAndSpeaksOnlyWhenNoTitleVoiceRuns) {
    struct Case {
        const char* name;
        std::string script;
        int girlVoices;
    };
    const Case cases[] = {
        // The entry voice is not the voice lock: she speaks over it.
        {"during the entry voice", kToMainScreen + "wait 1.5\ntapnode girl\nwait 0.3\n", 1},
        // A title tap's voice holds the lock for 2.11 s.
        {"during a title voice", kToMainScreen + "wait 3.3\ntapnode title\nwait 0.5\ntapnode girl\nwait 0.3\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runGame(c.script);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(countPlays(run, "I AM LOOKING SO BEAUTIFUL .mp3"), c.girlVoices);
        EXPECT_EQ(currentAnimation(run, "girl"), "Lipsing");
        EXPECT_EQ(currentAnimation(run, "girlShadow"), "Lipsing");
        EXPECT_EQ((*run.node("girl"))["opacity"], 254);
    }
}

TEST(MainScreen, LipSyncEndsAfterOnePointSevenSecondsAndTheGirlIsReadyAfterOnePointNine) {
    auto run = runGame(kToMainScreen + "wait 1.5\ntapnode girl\nwait 1.75\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (const char* skeleton : {"girl", "girlShadow"}) {
        SCOPED_TRACE(skeleton);
        const nlohmann::json* n = run.node(skeleton);
        ASSERT_NE(n, nullptr);
        const auto& track = (*n)["animations"][0];
        EXPECT_EQ(track["current"], "Idle");
        EXPECT_EQ(track["queued"], nlohmann::json({"Idle_EB"}));
    }
    EXPECT_EQ((*run.node("girl"))["opacity"], 254);

    auto later = runGame(kToMainScreen + "wait 1.5\ntapnode girl\nwait 2.0\n");
    EXPECT_EQ((*later.node("girl"))["opacity"], 255);
}

TEST(MainScreen, ShadowRepeatsTheGirlsIdleQueue) {
    auto run = runGame(kToMainScreen + "wait 0.8\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto& girl = (*run.node("girl"))["animations"][0];
    const auto& shadow = (*run.node("girlShadow"))["animations"][0];
    EXPECT_EQ(girl["current"], shadow["current"]);
    EXPECT_EQ(girl["queued"], shadow["queued"]);
    // One round: every move but the idles and the lip-sync, each followed by an idle.
    ASSERT_EQ(girl["queued"].size(), 6u);
    EXPECT_EQ(girl["queued"][0], "Happy");
    EXPECT_EQ(girl["queued"][2], "Wave");
    EXPECT_EQ(girl["queued"][4], "Dance");
    for (int i : {1, 3, 5}) EXPECT_TRUE(girl["queued"][i] == "Idle" || girl["queued"][i] == "Idle_EB");
    const nlohmann::json* shadowNode = run.node("girlShadow");
    EXPECT_EQ((*shadowNode)["opacity"], 150);
}

TEST(MainScreen, BackKeyGoesToTheHostOnceEnabled) {
    auto run = runGame(kToMainScreen + "wait 1.0\nback\nwait 0.6\nback\nwait 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "MainScreen");
    EXPECT_EQ(countHost(run, "getInstance"), 1);
}

TEST(MainScreen, AfterAShareTheScreenIgnoresTapsAndTheBackKeyForThreePointFiveSeconds) {
    auto run = runGame(kToMainScreen +
                       "wait 2.0\ntapnode shareButton\n"
                       "wait 1.0\ntapnode musicButton\n"  // busy: ignored
                       "wait 1.0\nback\n"                 // busy: ignored
                       "wait 1.6\nback\n"                 // 3.6 s after the share
                       "tapnode musicButton\nwait 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(countHost(run, "getInstance"), 1);
    EXPECT_EQ(run.dump["globals"]["music"], 0);
    EXPECT_TRUE(run.logContains("Image Captured Successfully"));
    EXPECT_TRUE(run.logContains(run.dataDir + "/Image_Save.png")) << "the share sheet names the picture's path";
    EXPECT_EQ(countHost(run, "SaveImageAndroidJNI"), 1);
    // The more-games button hides for the share and comes back 2 s later.
    auto calls = run.hostCalls();
    auto share = std::find(calls.begin(), calls.end(), "SaveImageAndroidJNI");
    EXPECT_EQ(std::count(calls.begin(), share, "showMore"), 1);
    EXPECT_EQ(std::count(share, calls.end(), "showMore"), 1);
    const nlohmann::json* button = run.node("shareButton");
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR((*button)["scaleX"].get<double>(), 0.8, 1e-4);
    EXPECT_NEAR((*button)["scaleY"].get<double>(), 1.0, 1e-4);
}

TEST(MainScreen, TheDesktopSaysWhereTheSharedPictureWentThenTheNoteGoes) {
    std::string work = lumi::test::makeTempDirectory("lumi_share_note");
    lumi::test::TempFolder cleanup(work);
    auto run = runGame(kToMainScreen + "wait 2.0\ntapnode shareButton\nwait 1.0\ndump " + work +
                       "/shown.json\nwait 4.0\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::ifstream in(work + "/shown.json");
    const nlohmann::json shown = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(shown.is_object());
    const nlohmann::json* note = nullptr;
    for (const auto& n : shown["nodes"])
        if (n["name"] == "hostShareNote") note = &n;
    ASSERT_NE(note, nullptr) << "a note is on screen";
    const std::string text = (*note)["text"];
    // The data directory of the run, written out (or from "~" when it lies in the home folder).
    const bool named = text.find(run.dataDir + "/Image_Save.png") != std::string::npos ||
                       (text.find("~/") != std::string::npos && text.find("/Image_Save.png") != std::string::npos);
    EXPECT_TRUE(named) << text;
    EXPECT_TRUE((*note)["visible"].get<bool>());
    const Box box = boxOf(*note);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 1024);
    EXPECT_GE(box.bottom, 0);
    EXPECT_LE(box.top, 768);
    EXPECT_EQ(run.node("hostShareNote"), nullptr) << "gone a few seconds later";
}

TEST(MainScreen, APictureThatCannotBeWrittenIsNotShared) {
    std::string data = lumi::test::makeTempDirectory("lumi_share");
    // A folder in the way of the picture file makes the save fail.
    std::filesystem::create_directories(data + "/Image_Save.png");
    GameRunOptions options;
    options.dataDir = data;
    auto run = runGame(kToMainScreen + "wait 2.0\ntapnode shareButton\nwait 0.1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_FALSE(run.logContains("Image Captured Successfully"));
    EXPECT_TRUE(run.logContains("could not be written"));
    EXPECT_EQ(countHost(run, "SaveImageAndroidJNI"), 0);
}

namespace {

struct Pixel {
    int r, g, b, a;
};

// A design-space point (origin bottom left) of a 1024 x 768 picture.
Pixel at(const lumi::Image& img, double x, double y) {
    int px = std::clamp(int(x), 0, img.width() - 1), py = std::clamp(767 - int(y), 0, img.height() - 1);
    const uint8_t* p = img.data() + (size_t(py) * size_t(img.width()) + size_t(px)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

int distance(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A 5 x 5 grid over the middle half of a node's world box.
std::vector<std::pair<double, double>> samplePoints(const nlohmann::json& node) {
    const auto& box = node["box"];
    double x = box[0], y = box[1], w = box[2], h = box[3];
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) points.push_back({x + w * (0.25 + 0.125 * i), y + h * (0.25 + 0.125 * j)});
    return points;
}

}  // namespace

TEST(MainScreen, SharedPictureShowsTheSceneWithoutItsFourButtonsUnsqueezed) {
    std::string shots = lumi::test::makeTempDirectory("lumi_share_shot");
    // Squeezed by the host first: the picture is still taken at full height. The screenshot comes in the
    // same frame as the capture, so everything but the hidden buttons is drawn alike.
    auto run =
        runGame(kToMainScreen + "wait 1.5\nhost ScaleMyView 79\nwait 1.0\ntapnode shareButton\nscreenshot " +
                shots + "/screen.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_DOUBLE_EQ(run.dump["nodes"][0]["scaleY"].get<double>(), 1.0);

    auto picture = lumi::Image::loadFile(run.dataDir + "/Image_Save.png");
    auto screen = lumi::Image::loadFile(shots + "/screen.png");
    ASSERT_TRUE(picture && screen);
    ASSERT_EQ(picture->width(), 1024);
    ASSERT_EQ(picture->height(), 768);

    for (const char* button : {"playButton", "shareButton", "musicButton", "soundButton"}) {
        SCOPED_TRACE(button);
        const nlohmann::json* node = run.node(button);
        ASSERT_NE(node, nullptr);
        int differing = 0;
        for (auto [x, y] : samplePoints(*node))
            if (distance(at(*picture, x, y), at(*screen, x, y)) > 60) ++differing;
        EXPECT_GE(differing, 18) << "the button shows in the picture";
    }

    // The girl, the title and plain background look as on screen, opaque.
    std::vector<std::pair<double, double>> shown = samplePoints(*run.node("girl"));
    for (auto p : samplePoints(*run.node("title"))) shown.push_back(p);
    // (Plain floor at the lower left corner: the bottom middle holds the desktop's "picture saved" note.)
    for (auto p : std::vector<std::pair<double, double>>{{20, 380}, {400, 740}, {1000, 740}, {20, 20}})
        shown.push_back(p);
    for (auto [x, y] : shown) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_LE(distance(at(*picture, x, y), at(*screen, x, y)), 12);
        EXPECT_EQ(at(*picture, x, y).a, 255);
    }

    // And they are really there: the girl's and the title's middles are not the bare background.
    auto bg = lumi::Image::loadFile(lumi::test::assetsDirectory() + "/mainscreen_bg.png");
    ASSERT_TRUE(bg);
    for (const char* node : {"girl", "title"}) {
        SCOPED_TRACE(node);
        int unlike = 0;
        for (auto [x, y] : samplePoints(*run.node(node))) {
            // The background is widened 1.04 times about the screen centre.
            double bx = (x - 512) / 1.04 + 512;
            if (distance(at(*picture, x, y), at(*bg, bx, y)) > 60) ++unlike;
        }
        EXPECT_GE(unlike, 15);
    }
}
