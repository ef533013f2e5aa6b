// The game in this process and headless: the busiest scene's update and draw CPU per frame (draw against
// a raw SDL batch of the very triangles it sent, measured in the same loop), headless simulation speed and
// its memory peak, and how often skeleton files are parsed in a run. What a player sees in a window
// (start, scene changes, memory, fill, frame rate) is measured by Window_bench.cpp.
//
// Scenes are taken from the navigation table, so a scene built later is measured as soon as it lands; the
// busiest is the one with the most nodes once it has settled. Run under Xvfb or with off-screen EGL:
//   build/release/bench/bench_Game        (./scripts/bench runs every benchmark and writes the table)

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.hpp"
#include "ChildProcess.hpp"
#include "app/AppDelegate.hpp"
#include "app/GameGlobals.hpp"
#include "app/SplashActivity.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/platform/GpuDevice.hpp"
#include "engine/platform/RawQuadBatch.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/UserDefault.hpp"
#include "scenes/Navigation.hpp"
#include "tests/monkey/MonkeyScript.hpp"

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

double threadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

using bench::gameBinary;
using bench::packDirectory;
using bench::scratch;

// Runs the game headless in a child process with these extra arguments; stdout and stderr go nowhere.
// Peak::Own when its memory peak is wanted (this process holds a whole game of its own).
bench::ChildRun runGameProcess(const std::vector<std::string>& extra,
                               bench::Peak peak = bench::Peak::IncludingTheCaller) {
    static int runs = 0;  // each run starts from an empty data directory, like a fresh install
    std::vector<std::string> args = {gameBinary(),
                                     "--headless",
                                     "--no-analytics",
                                     "--assets",
                                     packDirectory(),
                                     "--data-dir",
                                     scratch("data" + std::to_string(runs++))};
    args.insert(args.end(), extra.begin(), extra.end());
    return bench::runChild(args, {}, {}, peak);
}

// Three simulated minutes of the monkey (random input and a tour of every scene built so far, see
// tests/monkey), after calibration runs that map the scenes' buttons.
std::string monkeyScript() {
    std::string dir = scratch("monkey");
    lumi::monkey::ButtonMap map;
    for (const auto& run : lumi::monkey::calibrationPlan(lumi::monkey::waysOn(), dir)) {
        std::string script = dir + "/calibration.txt";
        std::ofstream(script) << run.script;
        runGameProcess({"--replay", script});  // stops early where a scene is not built yet
        for (const auto& [file, expected] : run.dumps) {
            std::ifstream in(file);
            if (in) map.addDump(nlohmann::json::parse(in, nullptr, false), expected);
        }
    }
    lumi::monkey::MonkeyScript monkey(20261223, map, lumi::monkey::waysOn(), dir);
    return monkey.generate(180, 60);
}

// --- in-process game -------------------------------------------------------------------------------------

// The game launched in this process on an off-screen device, as the windowed game would run it.
struct InProcess {
    std::unique_ptr<lumi::GpuDevice> device;
    AppDelegate delegate;
    bool up = false;

    bool start() {
        if (up) return true;
        lumi::logging::setEchoToStderr(false);
        device = lumi::GpuDevice::createOffscreen({1024, 768});
        if (!device) return false;
        lumi::Renderer::getInstance().setDevice(device.get());
        lumi::FileUtils::getInstance()->setAssetsDirectory(packDirectory());
        lumi::FileUtils::getInstance()->setWritablePath(scratch("inproc"));
        auto* director = lumi::Director::getInstance();
        lumi::AudioEngine::getInstance()->setClock([director] { return director->getTotalTime(); });
        up = delegate.applicationDidFinishLaunching();
        return up;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) lumi::Director::getInstance()->mainLoop(kDt);
    }
    // Replaces the running scene at once (no fade) and runs the frame that makes the change.
    static void switchTo(lumi::Ref<lumi::Scene> scene) {
        lumi::Director::getInstance()->replaceScene(std::move(scene));
        frames(1);
    }
};

InProcess& theGame() {
    static InProcess g;
    return g;
}

struct SceneMaker {
    std::string name;
    std::function<lumi::Ref<lumi::Scene>()> make;
};

std::vector<SceneMaker> everyScene() {
    std::vector<SceneMaker> scenes = {{"SplashActivity", [] { return SplashActivity::scene(); }},
                                      {"MainScreen", [] { return mainScreenScene(); }},
                                      {"StoryView", [] { return storyViewScene(); }},
                                      {"LevelScreen", [] { return levelScreenScene(); }}};
    for (int k = 1; k <= 5; ++k)
        scenes.push_back({lumi::monkey::levelClass(k), [k] {
                              whichLevel = k;
                              return levelSceneFor(k);
                          }});
    return scenes;
}

size_t countNodes(const lumi::Node* node) {
    size_t n = 1;
    for (const auto& c : node->getChildren()) n += countNodes(c.get());
    return n;
}

// What a scene is drawn from: its visible labels, skeletons, particle systems and meters.
struct NodeKinds {
    int labels = 0, skeletons = 0, particles = 0, meters = 0;
    void count(const lumi::Node* node) {
        if (!node->isVisible()) return;
        labels += dynamic_cast<const lumi::Label*>(node) != nullptr;
        skeletons += dynamic_cast<const lumi::SkeletonAnimation*>(node) != nullptr;
        particles += dynamic_cast<const lumi::ParticleSystem*>(node) != nullptr;
        meters += dynamic_cast<const lumi::ProgressTimer*>(node) != nullptr;
        for (const auto& c : node->getChildren()) count(c.get());
    }
};

// The scene with the most nodes after five settled seconds, left running.
std::string runBusiestScene() {
    static std::string busiest;
    const auto scenes = everyScene();
    if (busiest.empty()) {
        size_t most = 0;
        for (const auto& s : scenes) {
            InProcess::switchTo(s.make());
            InProcess::frames(300);
            size_t n = countNodes(lumi::Director::getInstance()->getRunningScene());
            if (n > most) most = n, busiest = s.name;
        }
    }
    for (const auto& s : scenes)
        if (s.name == busiest) InProcess::switchTo(s.make());
    InProcess::frames(300);
    return busiest;
}

// --- benchmarks ------------------------------------------------------------------------------------------

void BM_SkeletonParsesPerRun(benchmark::State& state) {
    if (!theGame().start()) return state.SkipWithError("no GPU device");
    // The first use of the in-process game, so the count is a whole run's: every scene once, then every
    // scene again. Each skeleton file should be parsed once per run (the skeleton cache keeps them).
    int parses = 0, files = 0;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round)
            for (const auto& s : everyScene()) {
                InProcess::switchTo(s.make());
                InProcess::frames(120);
            }
        parses = files = 0;
        for (const auto& e : fs::recursive_directory_iterator(packDirectory()))
            if (e.path().extension() == ".json") {
                int reads = lumi::FileUtils::getInstance()->getReadCount(e.path().filename().string());
                parses += reads;
                files += reads > 0;
            }
    }
    state.counters["skeleton_parses"] = parses;
    state.counters["skeleton_files"] = files;
}
BENCHMARK(BM_SkeletonParsesPerRun)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BusiestSceneUpdate(benchmark::State& state) {
    if (!theGame().start()) return state.SkipWithError("no GPU device");
    std::string name = runBusiestScene();
    double cpu = 0;
    for (auto _ : state) {
        double t0 = threadCpuSeconds();
        InProcess::frames(1);
        cpu += threadCpuSeconds() - t0;
    }
    state.SetLabel(name);
    state.counters["update_ms"] = cpu / double(state.iterations()) * 1e3;
    state.counters["nodes"] = double(countNodes(lumi::Director::getInstance()->getRunningScene()));
}
BENCHMARK(BM_BusiestSceneUpdate)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The raw baseline for a scene: every batch our renderer sent for one frame of it (sprites, labels,
// skeletons, particles, meters, render targets' contents), kept and handed to SDL_RenderGeometry as is.
struct RawBatches {
    struct Batch {
        lumi::GpuTexture* texture = nullptr;
        std::vector<lumi::GpuVertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    size_t triangles = 0;

    void capture(lumi::Node* scene) {
        batches.clear();
        triangles = 0;
        auto& renderer = lumi::Renderer::getInstance();
        renderer.setBatchObserver([this](lumi::GpuTexture* tex, std::span<const lumi::GpuVertex> v,
                                         std::span<const int> i, const lumi::GpuBlend&) {
            batches.push_back({tex, {v.begin(), v.end()}, {i.begin(), i.end()}});
            triangles += i.size() / 3;
        });
        renderer.drawFrame(scene);
        renderer.setBatchObserver({});
    }

    void draw(lumi::GpuDevice& device) {
        device.setTarget(nullptr);
        device.clear({0, 0, 0, 255});
        for (auto& b : batches) drawRawQuadBatch(device, b.texture, b.vertices, b.indices);
        device.present();
    }
};

void BM_BusiestSceneDrawOverRaw(benchmark::State& state) {
    if (!theGame().start()) return state.SkipWithError("no GPU device");
    std::string name = runBusiestScene();
    auto* scene = lumi::Director::getInstance()->getRunningScene();
    auto& device = *theGame().device;
    auto ours = [&] {
        lumi::Renderer::getInstance().drawFrame(scene);
        device.present();
    };
    for (int i = 0; i < 5; ++i) ours();  // uploads and driver warm-up
    RawBatches raw;
    raw.capture(scene);
    for (int i = 0; i < 5; ++i) ours(), raw.draw(device);
    // Both in one loop, frame by frame, so drift of the machine hits them alike.
    double oursCpu = 0, rawCpu = 0;
    for (auto _ : state) {
        double t0 = threadCpuSeconds();
        ours();
        double t1 = threadCpuSeconds();
        raw.draw(device);
        oursCpu += t1 - t0;
        rawCpu += threadCpuSeconds() - t1;
    }
    double n = double(state.iterations());
    state.SetLabel(name);
    state.counters["ours_ms"] = oursCpu / n * 1e3;
    state.counters["raw_ms"] = rawCpu / n * 1e3;
    state.counters["ratio"] = rawCpu > 0 ? oursCpu / rawCpu : 0;
    state.counters["triangles"] = double(raw.triangles);
    state.counters["raw_batches"] = double(raw.batches.size());
    state.counters["batches"] = double(lumi::Renderer::getInstance().lastFrameStats().batches);
    // The twin holds the batches of everything the scene shows, not only its sprites.
    NodeKinds kinds;
    kinds.count(scene);
    state.counters["labels"] = kinds.labels;
    state.counters["skeletons"] = kinds.skeletons;
    state.counters["particle_systems"] = kinds.particles;
    state.counters["meters"] = kinds.meters;
}
BENCHMARK(BM_BusiestSceneDrawOverRaw)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_HeadlessMonkey(benchmark::State& state) {
    // The real game headless under three minutes of the monkey; the memory peak also from the same run with
    // a screenshot at the end (the drawing device made and every picture on the screen decoded).
    std::string dir = scratch("script");
    std::string script = monkeyScript();
    std::ofstream(dir + "/monkey.txt") << script;
    std::ofstream(dir + "/monkey_shot.txt") << script << "screenshot " << dir << "/last.png\n";
    // For profiling the game by hand on exactly this input: LUMI_BENCH_MONKEY_SCRIPT=/tmp/m.txt
    if (const char* keep = std::getenv("LUMI_BENCH_MONKEY_SCRIPT")) std::ofstream(keep) << script;
    double simulated = 0, wall = 0;
    const long peak = runGameProcess({"--replay", dir + "/monkey_shot.txt"}, bench::Peak::Own).peakRssKb;
    for (auto _ : state) {
        bench::ChildRun run = runGameProcess({"--replay", dir + "/monkey.txt", "--dump", dir + "/dump.json"});
        if (!run.ok()) state.SkipWithError("the monkey's run did not finish");
        std::ifstream in(dir + "/dump.json");
        auto d = nlohmann::json::parse(in, nullptr, false);
        if (d.is_object()) simulated += d.value("time", 0.0);
        wall += run.wallSeconds;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["realtime_x"] = wall > 0 ? simulated / wall : 0;
    state.counters["headless_peak_rss_mb"] = double(peak) / 1024.0;
}
BENCHMARK(BM_HeadlessMonkey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (theGame().up) {
        lumi::Director::getInstance()->end();
        lumi::TextureCache::getInstance()->removeAllTextures();
        lumi::Renderer::getInstance().setDevice(nullptr);
        theGame().device.reset();
    }
    benchmark::Shutdown();
    bench::removeScratch();
    return 0;
}
