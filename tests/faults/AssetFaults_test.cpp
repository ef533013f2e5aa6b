// Content files gone or damaged, one kind at a time, under a copy of the content pack: the game is played by
// the monkey for a while and must log what it could not use, fall back (an empty picture, a silent sound, a
// skeleton with nothing to draw) and never crash.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "monkey/MonkeyRuns.hpp"
#include "monkey/MonkeyScript.hpp"
#include "support/GameRunner.hpp"

using lumi::monkey::ButtonMap;
using lumi::monkey::hasSanitizerReport;
using lumi::monkey::MonkeyScript;
using lumi::test::assetsDirectory;
using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

namespace fs = std::filesystem;

enum class Damage { Missing, Corrupt };

struct Case {
    const char* kind;  // file name ending
    Damage damage;
};

// What a damaged file of each kind holds: the front of a real file of that kind, cut short, then noise.
std::string corrupted(const std::string& original) {
    std::string bytes = original.substr(0, std::min<size_t>(original.size() / 3, 64));
    for (int i = 0; i < 200; ++i) bytes += char((i * 73 + 11) & 0xff);
    return bytes;
}

// A copy of the pack with every file of one kind removed or damaged; the damaged names are returned.
std::vector<std::string> damagedPack(const std::string& into, const Case& c) {
    fs::create_directories(into);
    fs::copy(assetsDirectory(), into, fs::copy_options::recursive);
    std::vector<std::string> names;
    const std::string ending = std::string(".") + c.kind;
    for (const auto& e : fs::recursive_directory_iterator(into)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name.size() < ending.size() ||
            name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        names.push_back(name);
        if (c.damage == Damage::Missing) {
            fs::remove(e.path());
        } else {
            std::string original = lumi::monkey::readText(e.path().string());
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << corrupted(original);
        }
    }
    return names;
}

bool anyLogLineNames(const GameRun& run, const std::vector<std::string>& names) {
    for (const auto& l : run.dump["log"])
        for (const auto& n : names)
            if (l["text"].get<std::string>().find(n) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(AssetFaults, MissingOrDamagedFilesOfEachKindAreLoggedAndNeverCrashTheGame) {
    std::string dir = makeTempDirectory("lumi_assets");
    ButtonMap map = lumi::monkey::calibrate(lumi::monkey::waysOn(), dir, true);
    ASSERT_TRUE(map.reached("SplashActivity"));

    // The same 25 simulated seconds of play for every pack.
    // Each run dumps into its own folder: the script names it "@RUN@".
    MonkeyScript monkey(99, map, lumi::monkey::waysOn(), dir + "/@RUN@");
    // A screenshot at the end decodes every picture on the screen: headless runs read only image headers.
    const std::string script = monkey.generate(25, 25) + "screenshot " + dir + "/@RUN@/last.png\n";

    const Case cases[] = {
        {"png", Damage::Missing},   {"png", Damage::Corrupt},   {"mp3", Damage::Missing},
        {"mp3", Damage::Corrupt},   {"plist", Damage::Missing}, {"plist", Damage::Corrupt},
        {"json", Damage::Missing},  {"json", Damage::Corrupt},  {"atlas", Damage::Missing},
        {"atlas", Damage::Corrupt}, {"ttf", Damage::Missing},   {"ttf", Damage::Corrupt},
    };
    struct Outcome {
        const Case* c;
        std::vector<std::string> damaged;
        std::string script;
        GameRunOptions options;
        GameRun run;
    };
    std::vector<Outcome> outcomes;
    for (const auto& c : cases) {
        std::string folder = "run" + std::to_string(outcomes.size());
        Outcome o{&c, damagedPack(dir + "/" + folder + "/pack", c), script, {}, {}};
        ASSERT_FALSE(o.damaged.empty()) << "no ." << c.kind << " file in the pack";
        for (size_t at = o.script.find("@RUN@"); at != std::string::npos; at = o.script.find("@RUN@", at))
            o.script.replace(at, 5, folder);
        std::ofstream(dir + "/" + folder + "/script.txt") << o.script;  // for replaying a failure by hand
        o.options.assets = dir + "/" + folder + "/pack";
        o.options.timeoutSeconds = 300;
        outcomes.push_back(std::move(o));
    }
    // Three games at a time: enough to keep two cores busy, few enough for sanitizer builds' memory.
    std::atomic<size_t> next{0};
    std::vector<std::future<void>> players;
    for (int p = 0; p < 3; ++p)
        players.push_back(std::async(std::launch::async, [&] {
            for (size_t i = next++; i < outcomes.size(); i = next++)
                outcomes[i].run = runGame(outcomes[i].script, outcomes[i].options);
        }));
    for (auto& p : players) p.get();
    // LeakSanitizer's own tracer now and then crashes at exit when games with GL threads run side by side
    // ("LeakSanitizer has encountered a fatal error"): not the game's fault, so such a run goes again alone.
    for (auto& o : outcomes)
        if (o.run.stderrText.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
            std::cout << "asset faults: leak checker crashed beside other games; running ." << o.c->kind
                      << " again alone" << std::endl;
            o.run = runGame(o.script, o.options);
        }

    std::set<std::string> usedKinds;
    for (auto& o : outcomes) {
        const Case& c = *o.c;
        std::string what = std::string(c.damage == Damage::Missing ? "missing " : "damaged ") + "." + c.kind;
        SCOPED_TRACE(what);
        const GameRun& run = o.run;
        ASSERT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 4000);
        EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText.substr(0, 4000);
        ASSERT_TRUE(run.dump.is_object());
        EXPECT_EQ(run.dump["frame"].get<std::uint64_t>(), monkey.frames()) << "every frame ran";

        // Missing files are on record by name; a damaged file of a kind the game uses has a log line naming it
        // (the missing run of the same kind, just before, tells which kinds are used).
        std::vector<std::string> used;
        for (const auto& m : run.dump["missing_assets"])
            for (const auto& n : o.damaged)
                if (m == n) used.push_back(n);
        if (c.damage == Damage::Missing) {
            if (!used.empty()) usedKinds.insert(c.kind);
            EXPECT_TRUE(used.empty() || anyLogLineNames(run, used)) << "missing files are logged";
        } else {
            if (usedKinds.count(c.kind)) {
                EXPECT_TRUE(anyLogLineNames(run, o.damaged)) << "no log line names a file";
            }
        }
    }
    std::cout << "asset faults: kinds the scenes built so far use:";
    for (const auto& kind : usedKinds) std::cout << " " << kind;
    std::cout << std::endl;
    EXPECT_TRUE(usedKinds.count("png")) << "the splash alone shows pictures";
    if (!HasFailure()) fs::remove_all(dir);
}
