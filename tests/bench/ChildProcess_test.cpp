// The benchmarks' child-process helper: exit status, the environment it hands over, pinning, and the
// child's own peak memory and CPU (not the caller's).

#include "bench/ChildProcess.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::ChildRun;
using bench::runChild;

TEST(ChildProcess, ReportsExitCodesSignalsAndProgramsThatDoNotStart) {
    struct Case {
        std::vector<std::string> args;
        bool started;
        int exitCode;
    };
    const Case cases[] = {
        {{"sh", "-c", "exit 0"}, true, 0},
        {{"sh", "-c", "exit 3"}, true, 3},
        {{"sh", "-c", "kill -TERM $$"}, true, 128 + 15},
        {{"lumi-no-such-program"}, false, -1},
        {{}, false, -1},
    };
    for (const Case& c : cases) {
        const ChildRun run = runChild(c.args);
        const std::string name = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(run.started, c.started) << name;
        EXPECT_EQ(run.exitCode, c.exitCode) << name;
        EXPECT_EQ(run.ok(), c.exitCode == 0) << name;
    }
}

TEST(ChildProcess, GivenVariablesReplaceInheritedOnesOfTheSameName) {
    ::setenv("LUMI_CHILD_A", "parent", 1);
    ::setenv("LUMI_CHILD_B", "kept", 1);
    const std::string check =
        R"(test "$LUMI_CHILD_A" = child && test "$LUMI_CHILD_B" = kept && test "$LUMI_CHILD_C" = new)";
    EXPECT_EQ(runChild({"sh", "-c", check}, {"LUMI_CHILD_A=child", "LUMI_CHILD_C=new"}).exitCode, 0);
    // Only one entry per name reaches the child.
    EXPECT_EQ(
        runChild({"sh", "-c", "test $(env | grep -c '^LUMI_CHILD_A=') = 1"}, {"LUMI_CHILD_A=child"}).exitCode, 0);
    ::unsetenv("LUMI_CHILD_A");
    ::unsetenv("LUMI_CHILD_B");
}

TEST(ChildProcess, PinsTheProgramItselfToTheGivenCores) {
    const ChildRun run =
        runChild({"sh", "-c", R"(grep -Eq '^Cpus_allowed_list:\s*0$' /proc/self/status)"}, {}, "0");
    EXPECT_TRUE(run.ok());
}

// Holds `mb` megabytes written, then exits with `code`.
std::vector<std::string> holding(int mb, int code = 0) {
    return {"python3", "-c",
            "import sys; b = b'x' * (" + std::to_string(mb) + " << 20); sys.exit(" + std::to_string(code) + ")"};
}

TEST(ChildProcess, ReportsTheChildsPeakMemoryAndCpu) {
    const ChildRun big = runChild(holding(96));
    ASSERT_TRUE(big.ok());
    EXPECT_GT(big.peakRssKb, 96L * 1024);
    // Its CPU time is counted, not only the wall time.
    const ChildRun busy = runChild({"python3", "-c", "sum(i * i for i in range(3_000_000))"});
    ASSERT_TRUE(busy.ok());
    EXPECT_GT(busy.cpuSeconds(), 0.05);
    EXPECT_GE(busy.wallSeconds, busy.userSeconds * 0.5);
}

// A plain spawn's child inherits the caller's high-water mark; Peak::Own leaves it out.
TEST(ChildProcess, TheOwnPeakLeavesOutTheCallersMemory) {
    std::vector<char> callerHolds(160u << 20, 'x');
    for (size_t i = 0; i < callerHolds.size(); i += 4096) callerHolds[i] = char(i);
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    ASSERT_GT(self.ru_maxrss, 160L * 1024);

    EXPECT_GE(runChild({"sh", "-c", "exit 0"}).peakRssKb, 160L * 1024);  // what the spawn alone reports
    struct Case {
        std::vector<std::string> args;
        std::string cores;
        int exitCode;
        long atLeastKb, belowKb;
    };
    const Case cases[] = {
        {{"sh", "-c", "exit 0"}, "", 0, 1, 32L * 1024},
        {holding(64), "", 0, 64L * 1024, 120L * 1024},
        {holding(64), "0", 0, 64L * 1024, 120L * 1024},  // pinned: still the program's own
        {holding(8, 5), "", 5, 8L * 1024, 64L * 1024},
        {{"sh", "-c", "kill -TERM $$"}, "", 128 + 15, 1, 32L * 1024},
        {{"lumi-no-such-program"}, "", 127, 0, 32L * 1024},
    };
    for (const Case& c : cases) {
        const ChildRun run = runChild(c.args, {}, c.cores, bench::Peak::Own);
        const std::string name = c.args.back() + " " + c.cores;
        EXPECT_TRUE(run.started) << name;
        EXPECT_EQ(run.exitCode, c.exitCode) << name;
        EXPECT_GE(run.peakRssKb, c.atLeastKb) << name;
        EXPECT_LT(run.peakRssKb, c.belowKb) << name;
    }
}

}  // namespace
