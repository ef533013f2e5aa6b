// Skeleton files at a scale no artist makes but a damaged or hostile file can: every row is loaded in a
// child process so that a blow-up shows as a failed row (killed by the watchdog, or over the memory
// bound) instead of taking the test runner down with it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "SkeletonFixture.hpp"
#include "engine/skeleton/SkeletonJson.hpp"

namespace lumi {
namespace {

std::string header() { return R"({"skeleton":{"spine":"3.8.99"},)"; }

std::string slotsOnRoot(int count) {
    std::string s = R"("bones":[{"name":"root"}],"slots":[)";
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + std::string(R"({"name":"s)") + std::to_string(i) + R"(","bone":"root"})";
    return s + "]";
}

// `keys` draw-order keys over `slots` slots; each key moves slot 0 by `offset` (0: moves nothing).
std::string drawOrderKeys(int slots, int keys, int offset) {
    std::string s = header() + slotsOnRoot(slots) + R"(,"animations":{"order":{"drawOrder":[)";
    const std::string key = R"({"offsets":[{"slot":"s0","offset":)" + std::to_string(offset) + "}]}";
    for (int i = 0; i < keys; ++i) s += (i ? "," : "") + key;
    return s + "]}}}";
}

// A chain of bones, each the child of the one before, and a slot on each.
std::string boneChain(int count) {
    std::string s = header() + R"("bones":[{"name":"b0"})";
    for (int i = 1; i < count; ++i)
        s += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(i - 1) + R"(","x":1})";
    s += R"(],"slots":[)";
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + std::string(R"({"name":"s)") + std::to_string(i) + R"(","bone":"b)" +
             std::to_string(count - 1 - i) + "\"}";
    return s + "]}";
}

std::string manySkins(int slots, int skins) {
    std::string s = header() + slotsOnRoot(slots) + R"(,"skins":[)";
    for (int i = 0; i < skins; ++i) s += (i ? "," : "") + std::string(R"({"name":"k)") + std::to_string(i) + "\"}";
    return s + "]}";
}

// A hang guard, not a speed test: the fixed loads take well under a second (a few under the sanitizers),
// 65,536 bones took 9.4 s before the look-ups by name were indexed.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kWatchdogSeconds = 60;
#else
constexpr int kWatchdogSeconds = 8;
#endif

struct ChildResult {
    bool exited = false;
    int code = -1;
    long peakKilobytes = 0;
};

// Runs `body` in a child with a watchdog of `seconds`; the child's exit code is what body returns.
ChildResult inChild(int seconds, const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(static_cast<unsigned>(seconds));
        int code = 3;  // 3: the load threw (out of memory); the child must never go back into the test
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    ChildResult r;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return r;
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.peakKilobytes = usage.ru_maxrss;
    return r;
}

TEST(SkeletonScale, HugeFilesLoadOrAreRefusedInBoundedTimeAndMemory) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
        bool loads;
        const char* logged;  // a line that must be logged ("" for none)
    } cases[] = {
        // Keys that move nothing used to take a slot-sized order each: these 50,000 (1.5 MB) took 4.8 GB.
        {"50,000 draw-order keys that move nothing, 24,000 slots", [] { return drawOrderKeys(24000, 50000, 0); },
         true, ""},
        // Linear look-ups by name made this take seconds.
        {"65,536 bones in a chain with a slot each", [] { return boneChain(65536); }, true, ""},
        {"3,000 keys that reorder 2,000 slots", [] { return drawOrderKeys(2000, 3000, 1); }, false,
         "more keys that reorder than a skeleton of 2000 slots can use"},
        {"60 skins over 20,000 slots", [] { return manySkins(20000, 60); }, false,
         "too many skins for 20000 slots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = c.make();
        ChildResult r = inChild(kWatchdogSeconds, [&] {
            test::LogCapture log;
            Ref<SkeletonData> data = SkeletonJson::parse(json, nullptr, 1.0f, "big.json");
            if (bool(data) != c.loads) return 1;
            if (*c.logged && log.joined().find(c.logged) == std::string::npos) return 2;
            return 0;
        });
        EXPECT_TRUE(r.exited) << "killed: the watchdog or the memory ran out";
        EXPECT_EQ(r.code, 0) << "1: loaded when it should not or the other way round; 2: no log line; 3: threw";
        // The JSON tree itself costs a few hundred megabytes under the sanitizers; gigabytes is the fault.
        EXPECT_LT(r.peakKilobytes, 1500L * 1024) << "peak memory of the load";
    }
}

}  // namespace
}  // namespace lumi
