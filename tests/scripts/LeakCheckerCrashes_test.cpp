// The sanitizer suite's judge of failed tests (scripts/lib/leak_checker_crashes.py) on small ctest logs:
// only failures that are LeakSanitizer's own tracer crashing, in the test or in a game it ran, may run
// once more; any other failure, and a sanitizer's finding beside the crash, fails the suite.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// As long as the judge has not exited normally, exitCode is -1, which differs from the 0, 1 and 2
// expected below.
struct Result {
    int exitCode = -1;
    std::string output;
};

// Goes through the shell, so python3 has to be on the PATH; if it isn't, the shell's own message
// lands in output and shows up in the failed expectation.
Result judge(const fs::path& log) {
    const std::string command = "python3 " + std::string(LUMI_SOURCE_DIR) +
                                "/scripts/lib/leak_checker_crashes.py '" + log.string() + "' 2>&1";
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The verdict line of the record comes from passed alone, so output may look like a success in a
// test that ctest counts as failed. The text in output has to end with a newline, or the end
// marker would be glued to its last line.
struct LoggedTest {
    std::string name, output;
    bool passed;
};

// One test's record as ctest writes it into Testing/Temporary/LastTest.log.
std::string logOf(const std::vector<LoggedTest>& tests) {
    std::string log =
        "Start testing: Dec 26 20:21 UTC\n----------------------------------------------------------\n";
    int n = 0;
    for (const LoggedTest& t : tests) {
        // Numbers the records as ctest does, such as 2/3 for the second of three tests.
        const std::string count = std::to_string(++n) + "/" + std::to_string(tests.size());
        log += count + " Testing: " + t.name + "\n" + count + " Test: " + t.name + "\nCommand: \"tests_x\"\n" +
               "Output:\n----------------------------------------------------------\n" + t.output +
               "<end of output>\nTest time =   0.50 "
               "sec\n----------------------------------------------------------\n" +
               (t.passed ? "Test Passed.\n" : "Test Failed.\n") + "\"" + t.name +
               "\" end time: Dec 26 20:21 UTC\n----------------------------------------------------------\n\n";
    }
    return log + "End testing: Dec 26 20:21 UTC\n";
}

// These strings are put together at start-up in the order they stand in. kGameCrashed is built
// from kTracerCrash and has to stay below it.
const std::string kPassed = "[ RUN      ] A.B\n[       OK ] A.B (20 ms)\n[  PASSED  ] 1 test.\n";
const std::string kTracerCrash =
    "Tracer caught signal 11: addr=0x7f00 pc=0x55 sp=0x7e\n==4242==LeakSanitizer has encountered a fatal error.\n"
    "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n";
// The assertion failure here is only the outer test noticing that the game it ran exited badly.
// With the tracer's crash printed inside the same test, it still counts as the tracer's fault.
const std::string kGameCrashed =
    "[ RUN      ] A.B\nMainScreen_test.cpp:274: Failure\nExpected equality: run.exitCode\n" + kTracerCrash +
    "[  FAILED  ] A.B (900 ms)\n";

// The exit code carries the verdict: 0 when the failures are all tracer crashes, 1 when at least
// one test failed on its own, 2 when there is nothing to judge. One real failure outweighs any
// number of crashes beside it, so the second case expects 1 although Crash.InTest alone would give
// 0.
TEST(LeakCheckerCrashes, OnlyTheTracersOwnCrashMayRunAgain) {
    const fs::path dir = fs::temp_directory_path() / ("lumi_leakjudge_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* name;
        std::vector<LoggedTest> tests;
        int exitCode;
        std::vector<const char*> printed;  // in the output
    } cases[] = {
        {"the crash after the test passed, and in a game the test ran",
         {{"Ok.Fine", kPassed, true},
          {"Crash.InTest", kPassed + kTracerCrash, false},
          {"Crash.InGame", kGameCrashed, false}},
         0,
         {"Crash.InTest", "Crash.InGame"}},
        {"a plain failure beside a crash",
         {{"Crash.InTest", kPassed + kTracerCrash, false},
          {"Bad.Assert", "[ RUN      ] C.D\nx.cpp:3: Failure\n[  FAILED  ] C.D (1 ms)\n", false}},
         1,
         {"failed on its own: Bad.Assert"}},
        {"a leak found before the tracer crashed elsewhere",
         {{"Leak.Found", kPassed + "==1==ERROR: LeakSanitizer: detected memory leaks\n" + kTracerCrash, false}},
         1,
         {"failed on its own: Leak.Found"}},
        {"undefined behaviour beside the crash",
         {{"Ub.Found", "x.cpp:9:5: runtime error: signed integer overflow\n" + kPassed + kTracerCrash, false}},
         1,
         {"failed on its own: Ub.Found"}},
        {"a crash of the test itself",
         {{"Segv.Test", "[ RUN      ] E.F\n", false}},
         1,
         {"failed on its own: Segv.Test"}},
        {"a log cut inside a test", {}, 1, {"failed on its own: Cut.Short"}},
        {"nothing failed", {{"Ok.Fine", kPassed, true}}, 2, {"no failed test"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = logOf(c.tests);
        // An empty list stands for the cut log: a complete passing record, then one that stops
        // before its end marker and verdict. Cut.Short printed a pass, yet it must count as failed
        // because ctest never confirmed it.
        if (c.tests.empty())
            text = logOf({{"Ok.Fine", kPassed, true}}) + "2/2 Test: Cut.Short\nOutput:\n" + kPassed;
        // Replaces the log of the case before and closes it before the judge opens it.
        std::ofstream(dir / "LastTest.log") << text;
        const Result result = judge(dir / "LastTest.log");
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        for (const char* p : c.printed) EXPECT_NE(result.output.find(p), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Ok.Fine"), std::string::npos) << "a passed test is not named";
    }
    // A log that can't be found gives the same 2 as a log without failures, so it is never taken
    // for permission to run again.
    EXPECT_EQ(judge(dir / "missing.log").exitCode, 2);
    fs::remove_all(dir);
}

}  // namespace
