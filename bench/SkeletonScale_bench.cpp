// Loading skeleton files far larger than any artist makes: the cost must grow with the file, not with its
// square (look-ups by name) or with keys times slots (draw-order keys that move nothing).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/skeleton/SkeletonJson.hpp"

namespace {

// Each bone names the one before it as parent and each slot names its own bone, so the parser has
// a name to resolve for nearly every entry. A count of 3 gives b0, b1 under b0, b2 under b1, and
// slots s0 to s2.
std::string boneChain(int count) {
    std::string s = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"b0"})";
    // Starts at 1 because b0, the root without a parent, is already in the opening text; every
    // later bone can then lead with a comma.
    for (int i = 1; i < count; ++i)
        s += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(i - 1) + "\"}";
    s += R"(],"slots":[)";
    for (int i = 0; i < count; ++i) {
        if (i) s += ',';
        s += R"({"name":"s)" + std::to_string(i) + R"(","bone":"b)" + std::to_string(i) + "\"}";
    }
    return s + "]}";
}

// Every key moves s0 by 0, so the draw order never changes. The text grows with slots plus keys,
// while a full order stored per key would take 4000 x 262144, about a billion entries, at the
// largest size.
std::string stillDrawOrderKeys(int slots, int keys) {
    std::string s = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"slots":[)";
    for (int i = 0; i < slots; ++i) {
        if (i) s += ',';
        s += R"({"name":"s)" + std::to_string(i) + R"(","bone":"root"})";
    }
    s += R"(],"animations":{"order":{"drawOrder":[)";
    for (int i = 0; i < keys; ++i) {
        if (i) s += ',';
        s += R"({"offsets":[{"slot":"s0","offset":0}]})";
    }
    return s + "]}}}";
}

void BM_LoadBoneChain(benchmark::State& state) {
    lumi::logging::setEchoToStderr(false);
    // Built before the timed loop, so only parsing is measured.
    const std::string json = boneChain(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lumi::SkeletonJson::parse(json, nullptr));
    state.SetComplexityN(state.range(0));
}
// Runs 1024, 4096, 16384 and 65536 bones; over that 64-fold range linear work grows 64 times,
// quadratic work 4096 times.
BENCHMARK(BM_LoadBoneChain)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadStillDrawOrderKeys(benchmark::State& state) {
    lumi::logging::setEchoToStderr(false);
    // Slots stay at 4000, so the complexity fit is over keys alone; a cost of slots times keys
    // would raise its coefficient, not its order.
    const std::string json = stillDrawOrderKeys(4000, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lumi::SkeletonJson::parse(json, nullptr));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadStillDrawOrderKeys)
    ->RangeMultiplier(4)
    ->Range(4096, 262144)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
