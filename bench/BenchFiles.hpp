#pragma once
// Where the benchmarks find the game and keep their scratch files.
//
//   bench::gameBinary()             the release game beside the benchmarks' folder
//                                   (build/release/bench -> build/release/lumivessa)
//   bench::scratch("tour")          a folder of this run's own, made on first use
//   bench::removeScratch()          every such folder of this run, at exit
//
// LUMI_ASSETS names the content pack, as for the game; otherwise the source tree's own (benchmarks built
// with LUMI_SOURCE_DIR).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::string selfDirectory() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

inline std::string gameBinary() { return selfDirectory() + "/../lumivessa"; }

#ifdef LUMI_SOURCE_DIR
inline std::string packDirectory() {
    if (const char* a = std::getenv("LUMI_ASSETS"); a && *a) return a;
    return LUMI_SOURCE_DIR "/content/build/pack";
}
#endif

inline std::string scratchPrefix() { return "lumi_bench_" + std::to_string(::getpid()) + "_"; }

inline std::string scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (scratchPrefix() + name);
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline void removeScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
        if (e.path().filename().string().rfind(scratchPrefix(), 0) == 0) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace bench
