// What a still screen costs: the real game in a window (under Xvfb or a desktop) sitting on the splash,
// where nothing moves, for a few seconds of real frames. Reported as the share of one core the whole
// process used. A still screen is not drawn again, so this should stay near zero however slow the GL is.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/bench_IdleFrame

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFiles.hpp"
#include "ChildProcess.hpp"

namespace {

namespace fs = std::filesystem;

bench::ChildRun runInWindow(int frames) {
    const fs::path data = bench::scratch("idle");
    fs::remove_all(data);
    bench::ChildRun run = bench::runChild(
        {bench::gameBinary(), "--frames", std::to_string(frames), "--no-analytics", "--data-dir", data.string()});
    fs::remove_all(data);
    return run;
}

// Five seconds of paced frames on the splash, start-up included (a cold start costs a few hundredths of a
// second of CPU, so it barely shows against the five seconds).
void BM_StillSplashInAWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        bench::ChildRun run = runInWindow(300);
        if (!run.ok()) {
            state.SkipWithError("the game did not run in a window");
            return;
        }
        cpu += run.cpuSeconds();
        wall += run.wallSeconds;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["core_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_StillSplashInAWindow)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
