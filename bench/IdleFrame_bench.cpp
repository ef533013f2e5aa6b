// What a still screen costs: the real game in a window (under Xvfb or a desktop) sitting on the splash,
// where nothing moves, for a few seconds of real frames. Reported as the share of one core the whole
// process used. A still screen is not drawn again, so this should stay near zero however slow the GL is.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/bench_IdleFrame

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The release game next to this benchmark's folder (build/release/bench -> build/release/lumivessa).
std::string gameBinary() { return (fs::canonical("/proc/self/exe").parent_path() / "../lumivessa").string(); }

struct WindowRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

WindowRun runInWindow(int frames) {
    const fs::path data = fs::temp_directory_path() / ("lumi_bench_idle_" + std::to_string(::getpid()));
    fs::remove_all(data);
    std::vector<std::string> args = {gameBinary(),     "--frames",   std::to_string(frames),
                                     "--no-analytics", "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    WindowRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.ok = true;
            run.cpuSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
                             double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
        }
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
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
        WindowRun run = runInWindow(300);
        if (!run.ok) {
            state.SkipWithError("the game did not run in a window");
            return;
        }
        cpu += run.cpuSeconds;
        wall += run.wallSeconds;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["core_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_StillSplashInAWindow)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
