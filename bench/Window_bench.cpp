// What a player sees, measured on the real game in a real window (Xvfb and software GL under
// ./scripts/bench), each figure from the game's own per-frame log (--frame-times) or its own process:
//
//   BM_WindowStartOverMinimal     start to the first presented frame and exit, against the smallest SDL
//                                 program that opens the same window with the same renderer, side by side,
//                                 both with a cold GL shader cache and both with a warm one
//   BM_WindowChangeInto/SCENE     every change into SCENE during a tour of the whole game: main-thread CPU
//                                 of the frame that asked for it (building the scene) plus the frame that
//                                 first shows it, and the worst frame from the request to the end of the fade
//   BM_WindowScene/SCENE          per scene, outside changes: filled screens per frame (worst), update CPU
//                                 p99 and worst, and the frame rate on two cores (software GL on two
//                                 threads, no vsync, the game pinned to two cores)
//   BM_WindowTourPeakRss          peak RSS of the game's own process over the tour: splash, menus, every
//                                 level of the table played to its end, then the navigation loop
//                                 (LUMI_BENCH_NAV_CYCLES, default 40, level k and home), and how many
//                                 levels it played to their end (the goals table takes the peak only when
//                                 that is every level); LUMI_BENCH_TOUR_SCRIPT=FILE keeps the tour's
//                                 replay script there
//
// The tour comes from the navigation table: a level with a stored playthrough (tests/replays) is played
// through from its first frame, any other level is shown for five seconds, so levels are measured as they
// land. The update figures of BM_WindowScene therefore cover a whole played level, not an idle screen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFiles.hpp"
#include "ChildProcess.hpp"
#include "FrameTimes.hpp"
#include "scenes/LevelTable.hpp"
#include "tests/monkey/MonkeyScript.hpp"

namespace {

namespace fs = std::filesystem;
using bench::ChildRun;
using bench::Frame;
using bench::percentile;

using bench::gameBinary;
using bench::packDirectory;
using bench::scratch;
std::string minimalBinary() { return bench::selfDirectory() + "/minimal_window"; }

std::vector<std::string> gameArgs(const std::vector<std::string>& extra) {
    static int runs = 0;  // each run starts from an empty data directory, like a fresh install
    std::vector<std::string> args = {gameBinary(),    "--no-analytics", "--assets",
                                     packDirectory(), "--data-dir",     scratch("data" + std::to_string(runs++))};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

int levelCount() { return static_cast<int>(levelTable().size()); }

// --- the tour ---------------------------------------------------------------------------------------------

// A level's stored playthrough from its first frame in the level. The newer ones walk there from the splash:
// the tour has already tapped the level's button, so their lines up to that tap are left out.
std::string playthroughOf(int level) {
    std::ifstream in(std::string(LUMI_SOURCE_DIR) + "/tests/replays/level" + std::to_string(level) +
                     "_playthrough.txt");
    if (!in) return "wait 5\n";
    const std::string entry = "tapnode levelButton" + std::to_string(level);
    std::string line, body;
    while (std::getline(in, line)) {
        if (line == entry) {
            body.clear();
            continue;
        }
        // Pictures and dumps are the tests' business; the tour only plays.
        if (line.rfind("screenshot", 0) == 0 || line.rfind("dump", 0) == 0 || line.rfind("quit", 0) == 0) continue;
        body += line + "\n";
    }
    return body;
}

std::string tourScript(int navCycles) {
    std::ostringstream s;
    s << "wait 0.5\ntapnode playButton\nwait 2.0\n"  // splash -> main screen
      << "tapnode playButton\nwait 1.5\n"            // -> story
      << "tapnode nextButton\nwait 1.0\ntapnode nextButton\nwait 1.0\n"
      << "tapnode playButton\nwait 1.6\n";  // -> level screen
    for (int k = 1; k <= levelCount(); ++k)
        s << "# " << lumi::monkey::levelClass(k) << "\ntapnode levelButton" << k << "\n"
          << playthroughOf(k) << "wait 1.0\ntapnode homeButton\nwait 1.6\n";
    for (int c = 0; c < navCycles; ++c)
        s << "tapnode levelButton" << (c % levelCount() + 1) << "\nwait 2.0\ntapnode homeButton\nwait 1.6\n";
    s << "quit\n";
    return s.str();
}

// Levels the run played to their end, from its state dump: every level plays its level-complete burst once,
// at its end, and the navigation loop finishes none.
int levelsPlayedThrough(const std::string& dumpPath) {
    std::ifstream in(dumpPath);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_object() || !dump.contains("sounds") || !dump["sounds"].is_array()) return 0;
    int bursts = 0;
    for (const auto& call : dump["sounds"])
        bursts += call.value("call", "") == "playEffect" && call.value("file", "") == "PARTICLE.mp3";
    return bursts;
}

struct ChangeFigures {
    int count = 0;
    double changeCpu = 0, worstCpu = 0, changeWall = 0, worstWall = 0;
};
struct SceneFigures {
    int frames = 0;
    double worstScreens = 0, updateP99 = 0, updateWorst = 0, frameCpuWorst = 0;
    bool everCleared = false;
    std::vector<double> updates;
};

struct Tour {
    bool ran = false, ok = false;
    long peakRssKb = 0;
    double seconds = 0, cpuSeconds = 0;
    int levelsPlayed = 0;
    std::map<std::string, ChangeFigures> changes;
    std::map<std::string, SceneFigures> scenes;
};

void analyse(const std::vector<Frame>& frames, Tour& tour) {
    for (const bench::SceneChange& change : bench::sceneChanges(frames)) {
        const Frame& request = frames[change.request];
        double worstCpu = request.cpu(), worstWall = request.wall;
        for (size_t j = change.request + 1; j <= change.last; ++j) {
            worstCpu = std::max(worstCpu, frames[j].cpu());
            worstWall = std::max(worstWall, frames[j].wall);
        }
        const Frame& shown = frames[change.firstShown];
        ChangeFigures& c = tour.changes[change.scene];
        ++c.count;
        c.changeCpu = std::max(c.changeCpu, request.cpu() + shown.cpu());
        c.changeWall = std::max(c.changeWall, request.wall + shown.wall);
        c.worstCpu = std::max(c.worstCpu, worstCpu);
        c.worstWall = std::max(c.worstWall, worstWall);
    }
    // Scenes on their own: every frame that no change covers.
    const std::vector<bool> outside = bench::outsideChanges(frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!outside[i]) continue;
        const Frame& f = frames[i];
        SceneFigures& s = tour.scenes[f.scene];
        ++s.frames;
        s.worstScreens = std::max(s.worstScreens, f.screens);
        s.updates.push_back(f.updateCpu);
        s.updateWorst = std::max(s.updateWorst, f.updateCpu);
        s.frameCpuWorst = std::max(s.frameCpuWorst, f.cpu());
        s.everCleared = s.everCleared || f.cleared;
    }
    for (auto& [name, s] : tour.scenes) s.updateP99 = percentile(s.updates, 0.99);
}

int navCycles() {
    if (const char* n = std::getenv("LUMI_BENCH_NAV_CYCLES")) return std::max(0, std::atoi(n));
    return 40;
}

const Tour& mainTour() {
    static Tour tour;
    if (tour.ran) return tour;
    tour.ran = true;
    std::string dir = scratch("tour");
    std::ofstream(dir + "/tour.txt") << tourScript(navCycles());
    // For profiling the game by hand on exactly this input: LUMI_BENCH_TOUR_SCRIPT=/tmp/tour.txt
    if (const char* keep = std::getenv("LUMI_BENCH_TOUR_SCRIPT")) std::ofstream(keep) << tourScript(navCycles());
    // The dump is written at exit (its sound record says which levels were played to the end).
    ChildRun run = bench::runChild(gameArgs({"--replay", dir + "/tour.txt", "--frame-times", dir + "/frames.tsv",
                                             "--dump", dir + "/dump.json"}),
                                   {"SDL_AUDIODRIVER=dummy"}, {}, bench::Peak::Own);
    tour.ok = run.ok();
    tour.peakRssKb = run.peakRssKb;
    tour.seconds = run.wallSeconds;
    tour.cpuSeconds = run.cpuSeconds();
    tour.levelsPlayed = levelsPlayedThrough(dir + "/dump.json");
    analyse(bench::readFrameTimes(dir + "/frames.tsv"), tour);
    return tour;
}

// The tour without the navigation loop, pinned to two cores with software GL on two threads and no vsync,
// so a frame's wall time is all the work it takes.
struct TwoCoreFps {
    bool ran = false, ok = false;
    std::map<std::string, double> fpsP95, fpsMean;
};

const TwoCoreFps& twoCoreTour() {
    static TwoCoreFps r;
    if (r.ran) return r;
    r.ran = true;
    std::string dir = scratch("tour2");
    std::ofstream(dir + "/tour.txt") << tourScript(0);
    ChildRun run = bench::runChild(gameArgs({"--replay", dir + "/tour.txt", "--frame-times", dir + "/frames.tsv"}),
                                   {"SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2", "SDL_RENDER_VSYNC=0"}, "0,1");
    r.ok = run.ok();
    std::map<std::string, std::vector<double>> walls;
    const auto frames = bench::readFrameTimes(dir + "/frames.tsv");
    const std::vector<bool> outside = bench::outsideChanges(frames);
    for (size_t i = 0; i < frames.size(); ++i)
        if (outside[i]) walls[frames[i].scene].push_back(frames[i].wall);
    for (auto& [scene, w] : walls) {
        double sum = 0;
        for (double x : w) sum += x;
        r.fpsP95[scene] = 1000.0 / std::max(percentile(w, 0.95), 1e-3);
        r.fpsMean[scene] = 1000.0 * double(w.size()) / std::max(sum, 1e-3);
    }
    return r;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names = {"SplashActivity", "MainScreen", "StoryView", "LevelScreen"};
    for (int k = 1; k <= levelCount(); ++k) names.push_back(lumi::monkey::levelClass(k));
    return names;
}

// --- benchmarks ------------------------------------------------------------------------------------------

void BM_WindowStartOverMinimal(benchmark::State& state) {
    // What is timed must be a windowed start: one run first logs its frames, and its first frame must have
    // been drawn and filled pixels (a headless or failed start draws nothing).
    const std::string dir = scratch("start");
    ChildRun check = bench::runChild(gameArgs({"--frames", "1", "--frame-times", dir + "/frames.tsv"}),
                                     {"SDL_AUDIODRIVER=dummy"});
    const std::vector<Frame> frames = bench::readFrameTimes(dir + "/frames.tsv");
    if (!check.ok() || frames.empty() || frames[0].screens <= 0 || frames[0].drawCpu <= 0)
        return state.SkipWithError("the game's start drew no frame in a window");
    // Alternating runs, so a busy moment of the machine hits both alike; medians of each. Both programs get
    // the same GL shader cache state: cold, an empty cache each run (a fresh install; the game's own data
    // directory is fresh too), and warm, one cache each kept across runs (every later start).
    const std::string gameWarm = scratch("warm_game_cache"), minimalWarm = scratch("warm_minimal_cache");
    auto cache = [](const std::string& dir) { return "MESA_SHADER_CACHE_DIR=" + dir; };
    bench::runChild({minimalBinary()}, {cache(minimalWarm)});
    bench::runChild(gameArgs({"--frames", "1"}), {"SDL_AUDIODRIVER=dummy", cache(gameWarm)});
    std::vector<double> game, minimal, gameW, minimalW;
    int run = 0;
    for (auto _ : state) {
        const std::string cold = scratch("cold_cache" + std::to_string(run++));
        ChildRun m = bench::runChild({minimalBinary()}, {cache(cold + "/minimal")});
        ChildRun g =
            bench::runChild(gameArgs({"--frames", "1"}), {"SDL_AUDIODRIVER=dummy", cache(cold + "/game")});
        ChildRun mw = bench::runChild({minimalBinary()}, {cache(minimalWarm)});
        ChildRun gw = bench::runChild(gameArgs({"--frames", "1"}), {"SDL_AUDIODRIVER=dummy", cache(gameWarm)});
        fs::remove_all(cold);
        if (!m.ok() || !g.ok() || !mw.ok() || !gw.ok()) return state.SkipWithError("a windowed start failed");
        minimal.push_back(m.wallSeconds * 1e3);
        game.push_back(g.wallSeconds * 1e3);
        minimalW.push_back(mw.wallSeconds * 1e3);
        gameW.push_back(gw.wallSeconds * 1e3);
        state.SetIterationTime(g.wallSeconds);
    }
    const double gm = percentile(game, 0.5), mm = percentile(minimal, 0.5);
    const double gwm = percentile(gameW, 0.5), mwm = percentile(minimalW, 0.5);
    state.counters["game_ms"] = gm;
    state.counters["minimal_ms"] = mm;
    state.counters["ratio"] = mm > 0 ? gm / mm : 0;
    state.counters["game_warm_ms"] = gwm;
    state.counters["minimal_warm_ms"] = mwm;
    state.counters["ratio_warm"] = mwm > 0 ? gwm / mwm : 0;
    state.counters["first_frame_screens"] = frames[0].screens;
}
BENCHMARK(BM_WindowStartOverMinimal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_WindowTourPeakRss(benchmark::State& state) {
    for (auto _ : state) mainTour();
    const Tour& t = mainTour();
    if (!t.ok) return state.SkipWithError("the windowed tour did not finish");
    state.counters["peak_rss_mb"] = double(t.peakRssKb) / 1024.0;
    state.counters["levels_played_through"] = t.levelsPlayed;
    state.counters["levels"] = levelCount();
    state.counters["nav_cycles"] = navCycles();
    state.counters["tour_s"] = t.seconds;
    state.counters["tour_cpu_s"] = t.cpuSeconds;
    // A tour that left a level unfinished keeps its figures: the goals table reports that level count as
    // not met and the peak, which is not over every level, as not measured.
}
BENCHMARK(BM_WindowTourPeakRss)->Unit(benchmark::kSecond)->Iterations(1);

void registerPerScene() {
    for (const std::string& name : sceneNames()) {
        if (name != "SplashActivity")
            benchmark::RegisterBenchmark(("BM_WindowChangeInto/" + name).c_str(), [name](benchmark::State& state) {
                for (auto _ : state) mainTour();
                const Tour& t = mainTour();
                auto it = t.changes.find(name);
                if (!t.ok || it == t.changes.end()) return state.SkipWithError("no change into it in the tour");
                state.counters["change_cpu_ms"] = it->second.changeCpu;
                state.counters["worst_frame_cpu_ms"] = it->second.worstCpu;
                state.counters["change_wall_ms"] = it->second.changeWall;
                state.counters["worst_frame_wall_ms"] = it->second.worstWall;
                state.counters["changes"] = it->second.count;
            })->Iterations(1);
        benchmark::RegisterBenchmark(("BM_WindowScene/" + name).c_str(), [name](benchmark::State& state) {
            for (auto _ : state) mainTour(), twoCoreTour();
            const Tour& t = mainTour();
            auto it = t.scenes.find(name);
            if (!t.ok || it == t.scenes.end()) return state.SkipWithError("not shown in the tour");
            const SceneFigures& s = it->second;
            state.counters["screens"] = s.worstScreens;
            state.counters["update_p99_ms"] = s.updateP99;
            state.counters["update_worst_ms"] = s.updateWorst;
            state.counters["frame_cpu_worst_ms"] = s.frameCpuWorst;
            state.counters["cleared"] = s.everCleared ? 1 : 0;
            const TwoCoreFps& two = twoCoreTour();
            if (two.fpsP95.count(name)) {
                state.counters["fps_2cores_p95"] = two.fpsP95.at(name);
                state.counters["fps_2cores_mean"] = two.fpsMean.at(name);
            }
        })->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerPerScene();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::removeScratch();
    return 0;
}
