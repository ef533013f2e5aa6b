/*
 * Spawns a command, waits for it and turns its wait status and rusage into a ChildRun. The command
 * line is built in layers: the optional go-between, then optional taskset, then the program. With
 * Peak::Own the rusage of the spawned process belongs to the go-between, so those figures are
 * replaced by the ones in a temporary report, which is then deleted.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>

extern char** environ;

namespace bench {
namespace {

// An entry without = is its own name, since find then gives npos.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// The go-between of Peak::Own: forks the program from its own small memory, waits for it and writes its
// wait status and rusage to the file named first; exits as the program did.
constexpr const char* kOwnPeakRunner = R"(import os, sys
pid = os.fork()
if pid == 0:
    try:
        os.execvp(sys.argv[2], sys.argv[2:])
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
with open(sys.argv[1], "w") as out:
    out.write("%d %d %.6f %.6f" % (status, usage.ru_maxrss, usage.ru_utime, usage.ru_stime))
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
)";

// The process id keeps benchmarks running side by side apart, the counter the successive runs of
// one.
std::string temporaryReport() {
    static int runs = 0;
    return "/tmp/lumi_child_" + std::to_string(::getpid()) + "_" + std::to_string(runs++) + ".txt";
}

}  // namespace

// Overrides go last and in full: A=1, B=2 with the override A=3 gives B=2, A=3. A name that the
// base lacks is simply added.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& base,
                                           const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (const std::string& entry : base) {
        bool replaced = false;
        for (const std::string& o : overrides) replaced = replaced || nameOf(o) == nameOf(entry);
        if (!replaced) merged.push_back(entry);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

ChildRun runChild(const std::vector<std::string>& programArgs, const std::vector<std::string>& overrides,
                  const std::string& cores, Peak peak) {
    ChildRun run;
    if (programArgs.empty()) return run;
    std::vector<std::string> args;
    const std::string report = peak == Peak::Own ? temporaryReport() : std::string();
    // The script takes the report from sys.argv[1] and the command from sys.argv[2] on, so the
    // report must stay directly after the script.
    if (peak == Peak::Own) args = {"python3", "-c", kOwnPeakRunner, report};
    if (!cores.empty()) args.insert(args.end(), {"taskset", "-c", cores});
    args.insert(args.end(), programArgs.begin(), programArgs.end());

    std::vector<std::string> inherited;
    for (char** e = environ; *e; ++e) inherited.emplace_back(*e);
    std::vector<std::string> env = mergedEnvironment(inherited, overrides);

    // These pointers reach into args and env, whose strings must not change or go away before the
    // spawn.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // A failed spawn returns an error number; started then stays false and exitCode -1.
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        run.started = true;
        int status = 0;
        rusage usage{};
        pid_t got = 0;
        // A signal can interrupt the wait; without the retry the child would stay unreaped and its
        // figures be lost.
        do got = ::wait4(pid, &status, 0, &usage);
        while (got < 0 && errno == EINTR);
        if (got == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.peakRssKb = usage.ru_maxrss;
            run.userSeconds = seconds(usage.ru_utime);
            run.systemSeconds = seconds(usage.ru_stime);
        }
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    if (peak == Peak::Own) {
        // The figures are the program's, from the go-between's report; none when it did not get that far.
        std::ifstream in(report);
        // Read in the order the script writes them. The status is the raw wait status, so it is
        // decoded as above: 256 is exit code 1, while 9 is a kill by signal 9 and gives 137.
        int status = 0;
        if (run.started && in >> status >> run.peakRssKb >> run.userSeconds >> run.systemSeconds)
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else
            run.exitCode = -1, run.peakRssKb = 0, run.userSeconds = run.systemSeconds = 0;
        std::remove(report.c_str());
    }
    return run;
}

}  // namespace bench
