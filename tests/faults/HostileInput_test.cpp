// Hostile input at a scale no fuzz input or monkey run reaches, through the real game: replay "scripts"
// that never end, text tables with enormous texts or none that parse, host notices by the thousand. Each
// row must end in a clear refusal or a normal run, inside its timeout, with a log line where one is due.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/storage/PlistValue.hpp"
#include "engine/storage/UserDefault.hpp"
#include "monkey/MonkeyRuns.hpp"
#include "support/GameRunner.hpp"

using lumi::monkey::hasSanitizerReport;
using lumi::test::assetsDirectory;
using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

namespace fs = std::filesystem;

// From the splash into level 1, where the first instruction is fitted into its panel.
const char* kIntoLevel1 =
    "wait 0.5\ntapnode playButton\nwait 2\ntapnode playButton\nwait 1.5\ntapnode nextButton\nwait 1\n"
    "tapnode nextButton\nwait 1\ntapnode playButton\nwait 1.5\ntapnode levelButton1\nwait 3\n";

// A copy of the pack whose text table is `table` (a whole file's bytes).
std::string packWithTextTable(const std::string& dir, const std::string& table) {
    const std::string pack = dir + "/pack";
    fs::create_directories(pack);
    fs::copy(assetsDirectory(), pack, fs::copy_options::recursive);
    std::ofstream(pack + "/MultiLanguage.plist", std::ios::binary | std::ios::trunc) << table;
    return pack;
}

// The pack's own table with element 13 of the chosen keys (all when `keys` is empty) replaced.
std::string textTableWith(const std::function<std::string()>& text, const std::vector<std::string>& keys = {}) {
    auto table = lumi::loadPlistFile(assetsDirectory() + "/MultiLanguage.plist");
    EXPECT_TRUE(table && table->isDict());
    lumi::PlistValue out{lumi::PlistValue::Dict{}};
    for (const auto& [key, texts] : table->asDict()) {
        lumi::PlistValue changed = texts;
        if (keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) {
            lumi::PlistValue::Array items = texts.asArray();
            items.at(13) = lumi::PlistValue(text());
            changed = lumi::PlistValue(std::move(items));
        }
        out.set(key, std::move(changed));
    }
    return lumi::toPlistXml(out).value_or("");
}

int countLogLines(const GameRun& run, const std::string& text) {
    int n = 0;
    for (const auto& l : run.dump["log"]) n += l["text"].get<std::string>().find(text) != std::string::npos;
    return n;
}

// The longest text any label of the running scene shows.
size_t longestLabelText(const GameRun& run) {
    size_t longest = 0;
    for (const auto& n : run.dump["nodes"])
        if (n.contains("text")) longest = std::max(longest, n["text"].get<std::string>().size());
    return longest;
}

}  // namespace

TEST(HostileInput, ReplayFilesThatNeverEndOrAreNoFilesAreRefused) {
    const std::string dir = makeTempDirectory("lumi_hostile_replay");
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir + "/huge.txt";
    {
        std::ofstream(huge) << "wait 1\n";
        fs::resize_file(huge, std::uintmax_t{65} << 20);  // sparse: nothing is written
    }
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {"/dev/zero", "replay /dev/zero is not a regular file"},
        {"/dev/urandom", "replay /dev/urandom is not a regular file"},
        {fifo, "replay " + fifo + " is not a regular file"},  // nobody writes: opening it would block
        {dir, "replay " + dir + " is not a regular file"},
        {huge, "replay " + huge + " is larger than 64 MB"},
        {dir + "/absent.txt", "cannot read replay " + dir + "/absent.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        GameRunOptions options;
        options.replayPath = c.path;
        options.timeoutSeconds = 30;
        GameRun run = runGame("", options);
        EXPECT_EQ(run.exitCode, 2) << run.stderrText;
        EXPECT_NE(run.stderrText.find("lumivessa: " + c.error + "\n"), std::string::npos) << run.stderrText;
        EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText;
    }
    fs::remove_all(dir);
}

TEST(HostileInput, TextTablesWithEnormousTextsOrNoneThatParse) {
    const std::string thousandWords = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s += (i ? " " : "") + std::string(i % 7 == 0 ? "Tongs" : "word") + std::to_string(i);
        return s;
    }();
    struct Case {
        const char* name;
        std::string table;
        size_t longestText;  // the longest label text the level shows
        const char* logged;  // a line that must be logged
        int loggedAtMost;    // ... at most this many times (0: any number)
    } cases[] = {
        // Fitting a text wrapped it by rendering every growing prefix: 18 s and 1.4 GB per sentence.
        {"every text a thousand words", textTableWith([&] { return thousandWords; }), 2048, "bytes is cut to 2048",
         0},
        // Never finished (and a window could not be closed meanwhile).
        {"the level's texts a million characters",
         textTableWith([] { return std::string(1000000, 'x'); },
                       {"select view", "phase 1", "Tap the Glasses and take it off."}),
         2048, "a label's text of 1000000 bytes is cut to 2048", 0},
        // Re-read and logged again at every look-up.
        {"a table cut in half", textTableWith([] { return std::string("fine"); }).substr(0, 3000), 0,
         "MultiLanguage.plist is not a valid XML property list", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = makeTempDirectory("lumi_hostile_text");
        GameRunOptions options;
        options.assets = packWithTextTable(dir, c.table);
        options.timeoutSeconds = 60;
        GameRun run = runGame(kIntoLevel1, options);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 2000);
        EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText;
        ASSERT_TRUE(run.dump.is_object());
        EXPECT_EQ(run.dump["scene"], "Phase1");
        if (c.longestText) {
            EXPECT_EQ(longestLabelText(run), c.longestText);
        }
        if (*c.logged) {
            const int lines = countLogLines(run, c.logged);
            EXPECT_GE(lines, 1) << c.logged;
            if (c.loggedAtMost) {
                EXPECT_LE(lines, c.loggedAtMost) << c.logged;
            }
        }
        fs::remove_all(dir);
    }
}

TEST(HostileInput, FloodsOfNoticesAndSavesWriteTheSettingsOncePerFrame) {
    struct Case {
        const char* name;
        std::function<std::string()> script;
        std::function<void(const std::string& dataDir)> before;  // what a previous run left
        int writesAtMost;
        const char* logged;
        std::function<void(const GameRun&)> check;
    } cases[] = {
        // Each changing squeeze wrote the whole file with two syncs: a frame of 1,000 stalled for seconds.
        {"1,000 alternating squeezes in one frame",
         [] {
             std::string s = "frames 30\n";
             for (int i = 0; i < 1000; ++i) s += i % 2 ? "host ScaleMyView 60\n" : "host ScaleMyView 40\n";
             return s + "wait 1\n";
         },
         nullptr, 3, "host: 968 notices beyond 32 in one frame dropped",
         [](const GameRun& run) {
             // The 32 notices kept were applied in order: the last one squeezes to 61 %.
             EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.61, 1e-4);
         }},
        // The launch resets the skeleton cache's bookkeeping key by key, flushing after each.
        {"a launch resetting a full cache of 199 atlases", [] { return std::string("frames 30\n"); },
         [](const std::string& dataDir) {
             lumi::UserDefault old(dataDir + "/" + lumi::UserDefault::kFileName);
             old.setIntegerForKey("SpineResetData", 1198);
             for (int n = 1000; n < 1199; ++n) {
                 old.setStringForKey(std::to_string(n), "atlas" + std::to_string(n) + ".atlas");
                 old.setBoolForKey("SpineDataFlag_atlas" + std::to_string(n) + ".atlas", true);
             }
             ASSERT_TRUE(old.flush());
         },
         2, "",
         [](const GameRun& run) {
             EXPECT_EQ(run.dump["store"]["SpineResetData"], 1000);
             for (int n = 1000; n < 1199; ++n)
                 EXPECT_EQ(run.dump["store"]["SpineDataFlag_atlas" + std::to_string(n) + ".atlas"], false) << n;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRunOptions options;
        options.dataDir = makeTempDirectory("lumi_hostile_flood");
        if (c.before) c.before(options.dataDir);
        options.timeoutSeconds = 60;
        GameRun run = runGame(c.script(), options);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 2000);
        EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText;
        ASSERT_TRUE(run.dump.is_object());
        ASSERT_TRUE(run.dump.contains("store_writes"));
        EXPECT_GE(run.dump["store_writes"].get<int>(), 1);
        EXPECT_LE(run.dump["store_writes"].get<int>(), c.writesAtMost);
        if (*c.logged) {
            EXPECT_EQ(countLogLines(run, c.logged), 1) << c.logged;
        }
        c.check(run);
        // What the dump shows is what the file holds: nothing marked was left unwritten at exit.
        lumi::UserDefault reread(options.dataDir + "/" + lumi::UserDefault::kFileName);
        for (const auto& [key, value] : run.dump["store"].items()) {
            if (value.is_number()) {
                EXPECT_NEAR(reread.getFloatForKey(key), value.get<double>(), 1e-4) << key;
            }
        }
        fs::remove_all(options.dataDir);
    }
}

// Off-screen rendering made the GL driver write its shader cache under the home directory, whatever
// --data-dir said.
TEST(HostileInput, TheDriversShaderCacheStaysInTheDataDirectory) {
    const char* chosen = std::getenv("MESA_SHADER_CACHE_DIR");
    const std::string kept = chosen ? chosen : "";
    ::unsetenv("MESA_SHADER_CACHE_DIR");
    // The test run turns the cache off everywhere else (scripts/test); this run needs it on.
    const char* disabled = std::getenv("MESA_SHADER_CACHE_DISABLE");
    const std::string keptDisabled = disabled ? disabled : "";
    ::unsetenv("MESA_SHADER_CACHE_DISABLE");
    GameRunOptions options;
    options.dataDir = makeTempDirectory("lumi_hostile_cache");
    options.timeoutSeconds = 60;
    const std::string shot = options.dataDir + "/../" + fs::path(options.dataDir).filename().string() + ".png";
    GameRun run = runGame("wait 0.5\nscreenshot " + shot + "\n", options);
    if (chosen) ::setenv("MESA_SHADER_CACHE_DIR", kept.c_str(), 1);
    if (disabled) ::setenv("MESA_SHADER_CACHE_DISABLE", keptDisabled.c_str(), 1);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 2000);
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_TRUE(fs::is_directory(options.dataDir + "/gpu-cache")) << "the driver wrote its cache elsewhere";
    fs::remove(shot);
    fs::remove_all(options.dataDir);
}
