// What a player sees, measured on the real game in a real window (Xvfb and software GL under
// ./scripts/bench), each figure from the game's own per-frame log (--frame-times) or its own process:
//
//   BM_WindowStartOverMinimal     start to the first presented frame and exit, against the smallest SDL
//                                 program that opens the same window with the same renderer, side by side
//   BM_WindowChangeInto/SCENE     every change into SCENE during a tour of the whole game: main-thread CPU
//                                 of the frame that asked for it (building the scene) plus the frame that
//                                 first shows it, and the worst frame from the request to the end of the fade
//   BM_WindowScene/SCENE          per scene, outside changes: filled screens per frame (worst), update CPU
//                                 p99 and worst, and the frame rate on two cores (software GL on two
//                                 threads, no vsync, the game pinned to two cores)
//   BM_WindowTourPeakRss          peak RSS of the tour: splash, menus, every level of the table, then the
//                                 navigation loop (LUMI_BENCH_NAV_CYCLES, default 40, level k and home);
//                                 LUMI_BENCH_TOUR_SCRIPT=FILE keeps the tour's replay script there
//
// The tour comes from the navigation table: a level with a stored playthrough (tests/replays) is played
// through, any other level is shown for five seconds, so levels are measured as they land.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/monkey/MonkeyScript.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string selfDirectory() { return fs::canonical("/proc/self/exe").parent_path().string(); }
std::string gameBinary() { return selfDirectory() + "/../lumivessa"; }
std::string minimalBinary() { return selfDirectory() + "/minimal_window"; }
std::string packDirectory() {
    if (const char* a = std::getenv("LUMI_ASSETS"); a && *a) return a;
    return LUMI_SOURCE_DIR "/content/build/pack";
}
std::string scratch(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("lumi_wbench_" + std::to_string(::getpid()) + "_" + name);
    fs::create_directories(dir);
    return dir.string();
}

struct ChildRun {
    int exitCode = -1;
    double wallSeconds = 0;
    long peakRssKb = 0;
};

// argv[0] is the program; `env` is added to this process's environment. Output goes nowhere.
ChildRun runProcess(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(env);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.peakRssKb = usage.ru_maxrss;
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    return run;
}

std::vector<std::string> gameArgs(const std::vector<std::string>& extra) {
    static int runs = 0;  // each run starts from an empty data directory, like a fresh install
    std::vector<std::string> args = {gameBinary(),    "--no-analytics", "--assets",
                                     packDirectory(), "--data-dir",     scratch("data" + std::to_string(runs++))};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// --- the tour ---------------------------------------------------------------------------------------------

std::string playthroughOf(int level) {
    std::ifstream in(std::string(LUMI_SOURCE_DIR) + "/tests/replays/level" + std::to_string(level) +
                     "_playthrough.txt");
    if (!in) return "wait 5\n";
    std::string line, body;
    while (std::getline(in, line)) {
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
    for (int k = 1; k <= 5; ++k)
        s << "# " << lumi::monkey::levelClass(k) << "\ntapnode levelButton" << k << "\n"
          << playthroughOf(k) << "wait 1.0\ntapnode homeButton\nwait 1.6\n";
    for (int c = 0; c < navCycles; ++c)
        s << "tapnode levelButton" << (c % 5 + 1) << "\nwait 2.0\ntapnode homeButton\nwait 1.6\n";
    s << "quit\n";
    return s.str();
}

struct Frame {
    std::string scene;
    bool changing = false, incomingVisible = true, cleared = true;
    double updateCpu = 0, drawCpu = 0, wall = 0, screens = 0;
    double cpu() const { return updateCpu + drawCpu; }
};

std::vector<Frame> readFrameTimes(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        Frame fr;
        long long n = 0;
        int changing = 0, visible = 0, cleared = 0;
        double blended = 0;
        std::string scene;
        std::getline(f, line, '\t');
        n = std::atoll(line.c_str());
        std::getline(f, fr.scene, '\t');
        f >> changing >> visible >> fr.updateCpu >> fr.drawCpu >> fr.wall >> fr.screens >> blended >> cleared;
        if (!f && !f.eof()) continue;
        fr.changing = changing, fr.incomingVisible = visible, fr.cleared = cleared;
        (void)n;
        frames.push_back(fr);
    }
    return frames;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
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
    double seconds = 0;
    std::map<std::string, ChangeFigures> changes;
    std::map<std::string, SceneFigures> scenes;
};

void analyse(const std::vector<Frame>& frames, Tour& tour) {
    // A change: the frame that asked (the last of the old scene) and the run of changing frames after it,
    // or, without a transition, the first frame of the new scene.
    for (size_t i = 1; i < frames.size(); ++i) {
        const bool starts =
            (frames[i].changing && !frames[i - 1].changing) ||
            (!frames[i].changing && !frames[i - 1].changing && frames[i].scene != frames[i - 1].scene);
        if (!starts) continue;
        const Frame& request = frames[i - 1];
        size_t end = i;
        while (end < frames.size() && frames[end].changing) ++end;
        if (end == i) end = i + 1;  // no transition: the new scene's first frame
        std::optional<size_t> firstShown;
        double worstCpu = request.cpu(), worstWall = request.wall;
        for (size_t j = i; j < std::min(end + 1, frames.size()); ++j) {
            worstCpu = std::max(worstCpu, frames[j].cpu());
            worstWall = std::max(worstWall, frames[j].wall);
            if (!firstShown && frames[j].incomingVisible) firstShown = j;
        }
        const size_t shown = firstShown.value_or(i);
        ChangeFigures& c = tour.changes[frames[i].scene];
        ++c.count;
        c.changeCpu = std::max(c.changeCpu, request.cpu() + frames[shown].cpu());
        c.changeWall = std::max(c.changeWall, request.wall + frames[shown].wall);
        c.worstCpu = std::max(c.worstCpu, worstCpu);
        c.worstWall = std::max(c.worstWall, worstWall);
    }
    // Scenes on their own: every frame outside a change, except a change's request frame.
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const bool request = i + 1 < frames.size() && (frames[i + 1].changing || frames[i + 1].scene != f.scene);
        if (f.changing || request) continue;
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
    ChildRun run = runProcess(gameArgs({"--replay", dir + "/tour.txt", "--frame-times", dir + "/frames.tsv"}),
                              {"SDL_AUDIODRIVER=dummy"});
    tour.ok = run.exitCode == 0;
    tour.peakRssKb = run.peakRssKb;
    tour.seconds = run.wallSeconds;
    analyse(readFrameTimes(dir + "/frames.tsv"), tour);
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
    std::vector<std::string> args = {"taskset", "-c", "0,1"};
    for (auto& a : gameArgs({"--replay", dir + "/tour.txt", "--frame-times", dir + "/frames.tsv"}))
        args.push_back(a);
    ChildRun run = runProcess(args, {"SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2", "SDL_RENDER_VSYNC=0"});
    r.ok = run.exitCode == 0;
    std::map<std::string, std::vector<double>> walls;
    auto frames = readFrameTimes(dir + "/frames.tsv");
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        if (!frames[i].changing && !frames[i + 1].changing && frames[i + 1].scene == frames[i].scene)
            walls[frames[i].scene].push_back(frames[i].wall);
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
    for (int k = 1; k <= 5; ++k) names.push_back(lumi::monkey::levelClass(k));
    return names;
}

// --- benchmarks ------------------------------------------------------------------------------------------

void BM_WindowStartOverMinimal(benchmark::State& state) {
    // Alternating runs, so a busy moment of the machine hits both alike; medians of each.
    std::vector<double> game, minimal;
    for (auto _ : state) {
        ChildRun m = runProcess({minimalBinary()});
        ChildRun g = runProcess(gameArgs({"--frames", "1"}), {"SDL_AUDIODRIVER=dummy"});
        if (m.exitCode != 0 || g.exitCode != 0) return state.SkipWithError("a windowed start failed");
        minimal.push_back(m.wallSeconds * 1e3);
        game.push_back(g.wallSeconds * 1e3);
        state.SetIterationTime(g.wallSeconds);
    }
    double gm = percentile(game, 0.5), mm = percentile(minimal, 0.5);
    state.counters["game_ms"] = gm;
    state.counters["minimal_ms"] = mm;
    state.counters["ratio"] = mm > 0 ? gm / mm : 0;
}
BENCHMARK(BM_WindowStartOverMinimal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_WindowTourPeakRss(benchmark::State& state) {
    for (auto _ : state) mainTour();
    const Tour& t = mainTour();
    if (!t.ok) return state.SkipWithError("the windowed tour did not finish");
    state.counters["peak_rss_mb"] = double(t.peakRssKb) / 1024.0;
    state.counters["nav_cycles"] = navCycles();
    state.counters["tour_s"] = t.seconds;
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
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
        if (e.path().filename().string().rfind("lumi_wbench_" + std::to_string(::getpid()) + "_", 0) == 0)
            fs::remove_all(e.path(), ec);
    return 0;
}
