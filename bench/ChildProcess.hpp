#pragma once
// One program run in a child process, measured from outside: its exit status, wall time, CPU times and
// peak RSS (wait4's rusage of that very process).
//
//   ChildRun run = runChild({"lumivessa", "--frames", "1"}, {"SDL_AUDIODRIVER=dummy"});
//   ChildRun pinned = runChild({...}, {}, "0,1");   // under taskset, on cores 0 and 1
//   ChildRun own = runChild({...}, {}, "", Peak::Own);
//
// args[0] is looked up in PATH. `env` entries ("NAME=value") replace this process's variables of the same
// name, the rest are inherited. Output goes to /dev/null. With `cores`, taskset execs the program in the
// same process, so the figures are still the program's.
//
// A spawned child starts in its parent's memory until it execs, and Linux carries that memory's high-water
// mark over the exec into the child's peak: a plain spawn reports at least the benchmark's own peak. With
// Peak::Own the program is started from a small go-between (python3, about 10 MB, forking it), so the peak
// is the program's own whatever the benchmark holds; it costs some 30 ms of start.

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    bool started = false;
    int exitCode = -1;  // 128 + the signal when it was killed
    double wallSeconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
    long peakRssKb = 0;

    bool ok() const { return started && exitCode == 0; }
    double cpuSeconds() const { return userSeconds + systemSeconds; }
};

enum class Peak { IncludingTheCaller, Own };

// `cores` is a taskset core list ("0,1"); empty: not pinned.
ChildRun runChild(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  const std::string& cores = {}, Peak peak = Peak::IncludingTheCaller);

// The environment `base` with `overrides` ("NAME=value") put in place of the variables of the same name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& base,
                                           const std::vector<std::string>& overrides);

}  // namespace bench
