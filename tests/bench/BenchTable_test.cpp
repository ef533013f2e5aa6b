// The goals table ./scripts/bench prints (scripts/lib/bench_table.py): every goal with its figure and met /
// not met, and "not measured" for a goal whose benchmark failed, was filtered out or lacks some scenes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the real script on made-up results and hands its printed table to the tests as text. Each
// test gets a fresh directory for the two input files, named by process id so that test processes
// running side by side do not overwrite each other's.
class BenchTable : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumi_bench_table_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the table on one results file and one list of offered benchmarks; returns its output.
    std::string table(const std::string& results, const std::string& offered) {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the script starts.
        std::ofstream(dir / "r.json") << results;
        std::ofstream(dir / "list.txt") << offered;
        // Error output is merged in, so a Python traceback shows up in the failure messages. The
        // single quotes keep paths with spaces whole.
        const std::string command = "python3 " LUMI_SOURCE_DIR "/scripts/lib/bench_table.py 4 '" +
                                    (dir / "r.json").string() + "' --list '" + (dir / "list.txt").string() +
                                    "' 2>&1";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        // An empty result makes the callers fail too, as they find no rows in it.
        if (!pipe) return out;
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        // The script has to exit with 0 even for results it cannot parse. This is an EXPECT
        // because ASSERT does not compile in a function that returns a value.
        EXPECT_EQ(::pclose(pipe), 0) << out;
        return out;
    }

    fs::path dir;
};

// The goals table's row that starts with `goal`.
std::string row(const std::string& out, const std::string& goal) {
    std::istringstream lines(out);
    std::string line;
    // Matches at the start of the line only, so a goal can be given by its opening words, and the
    // first match wins. No match gives an empty string, which callers must tell apart from a row.
    while (std::getline(lines, line))
        if (line.rfind("| " + goal, 0) == 0) return line;
    return "";
}

TEST_F(BenchTable, EveryGoalIsMetNotMetOrNotMeasured) {
    const std::string results = R"({"benchmarks": [
      {"name": "BM_WindowTourPeakRss/iterations:1", "peak_rss_mb": 142.5, "levels": 5, "levels_played_through": 5},
      {"name": "BM_WindowScene/MainScreen/iterations:1", "screens": 1.2, "update_p99_ms": 0.2,
       "update_worst_ms": 2.0, "fps_2cores_p95": 61},
      {"name": "BM_WindowScene/Phase1/iterations:1", "screens": 1.5, "update_p99_ms": 0.4,
       "update_worst_ms": 5.5, "fps_2cores_p95": 40},
      {"name": "BM_WindowScene/Phase2/iterations:1", "error_occurred": true, "error_message": "not shown"},
      {"name": "BM_WindowChangeInto/Phase1/iterations:1", "change_cpu_ms": 12, "worst_frame_cpu_ms": 9},
      {"name": "BM_WindowStartOverMinimal/iterations:15/manual_time", "error_occurred": true,
       "error_message": "a windowed start failed"}
    ]})";
    // The offered list sets how many scenes a goal needs: three BM_WindowScene entries and two
    // BM_WindowChangeInto entries. Phase2's change and BM_HeadlessMonkey are offered but have no
    // result, which is how a filtered-out benchmark looks.
    const std::string offered =
        "BM_WindowStartOverMinimal/iterations:15/manual_time\nBM_WindowTourPeakRss/iterations:1\n"
        "BM_WindowScene/MainScreen/iterations:1\nBM_WindowScene/Phase1/iterations:1\n"
        "BM_WindowScene/Phase2/iterations:1\nBM_WindowChangeInto/Phase1/iterations:1\n"
        "BM_WindowChangeInto/Phase2/iterations:1\nBM_HeadlessMonkey/iterations:5/manual_time\n";
    const std::string out = table(results, offered);

    struct Case {
        const char* goal;
        const char* figure;  // "" for none
        const char* status;
    };
    // A figure is the worst over the measured scenes: the highest of 2.0 and 5.5 ms, but the
    // lowest of 61 and 40 fps. "| met |" includes its leading bar so that it cannot match inside
    // "| not met |".
    const Case cases[] = {
        {"peak RSS of the game's own process", "142.5 |", "| met |"},
        {"the tour played every level to its end", "| 0 |", "| met |"},
        // One scene fails: not met, although another was not measured.
        {"update CPU worst frame", "5.500 (Phase1)", "| not met |"},
        {"fps on 2 cores", "40 (Phase1)", "| not met |"},
        // Every measured scene passes, one errored: the goal is not known for every scene.
        {"filled screens per frame", "1.500 (Phase1)", "not measured (1 of 3: Phase2)"},
        {"every scene change", "12 (Phase1)", "not measured (1 of 2: Phase2)"},
        {"start to the first presented frame", "a windowed start failed", "| not measured |"},
        {"headless speed", "", "| not measured |"},
        {"draw CPU of the busiest scene", "", "| not measured |"},
    };
    for (const Case& c : cases) {
        const std::string line = row(out, c.goal);
        ASSERT_FALSE(line.empty()) << c.goal << "\n" << out;
        // An empty figure is found in every line, so those cases check the status alone.
        EXPECT_NE(line.find(c.figure), std::string::npos) << line;
        EXPECT_NE(line.find(c.status), std::string::npos) << line;
    }
    // The figures table names what did not run.
    EXPECT_NE(out.find("| BM_HeadlessMonkey | not measured | filtered out or did not run |"), std::string::npos)
        << out;
}

TEST_F(BenchTable, AFinishedTourOverFewerLevelsIsNotMet) {
    const std::string out = table(R"({"benchmarks": [{"name": "BM_WindowTourPeakRss/iterations:1",
        "peak_rss_mb": 120, "levels": 5, "levels_played_through": 3}]})",
                                  "BM_WindowTourPeakRss/iterations:1\n");
    // Of 5 levels 3 were played through, which leaves 2. Matching the neighbouring cells together
    // ties that figure to its status.
    EXPECT_NE(row(out, "the tour played every level to its end").find("| 2 | 0 | not met |"), std::string::npos)
        << out;
    // Its peak is not the peak over every level.
    const std::string peak = row(out, "peak RSS of the game's own process");
    EXPECT_NE(peak.find("the tour played 3 of 5 levels to their end"), std::string::npos) << peak;
    // The results do hold a peak of 120, yet the row must not count it as measured.
    EXPECT_NE(peak.find("| not measured |"), std::string::npos) << peak;
}

TEST_F(BenchTable, UnreadableResultsLeaveEveryGoalNotMeasured) {
    const std::string out = table("{ not json", "");
    size_t goals = 0, unmeasured = 0;
    std::istringstream lines(out);
    std::string line;
    // True from the goals header row to the next blank line, so rows of other tables are not
    // counted. The header row and the dashes below it are left out as well.
    bool inGoals = false;
    while (std::getline(lines, line)) {
        if (line.rfind("| Goal |", 0) == 0)
            inGoals = true;
        else if (line.empty())
            inGoals = false;
        else if (inGoals && line.rfind("|---", 0) != 0) {
            ++goals;
            // Adds 1 when the status is found, 0 otherwise.
            unmeasured += line.find("| not measured |") != std::string::npos;
        }
    }
    // Without this lower bound a missing table would pass, as 0 would equal 0 below.
    EXPECT_GT(goals, 10u);
    EXPECT_EQ(unmeasured, goals) << out;
}

}  // namespace
