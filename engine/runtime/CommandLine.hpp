#pragma once
// The lumivessa command line. The option set is a contract (replays and CI use it): extend, never break.
//
//   --headless               no window, no audio device; simulated clock, 1/60 s per frame, as fast as possible
//   --replay FILE            play a replay script; headless runs end after its last line (or at `quit`)
//   --record FILE            write the player's own touches and keys as a replay script
//   --dump FILE              write the state dump (JSON) at exit
//   --assets DIR             content directory (default: the built content pack)
//   --data-dir DIR           writable directory for settings and saved pictures
//   --seed N                 random seed (unsigned 32-bit)
//   --lang CODE              device language code (two lower-case letters)
//   --frames N               stop after N frames
//   --analytics-endpoint URL collection endpoint for screen-view hits
//   --no-analytics           send no analytics hits
//   --frame-times FILE       write one line of timings per frame (FrameTimeLog.hpp)
//   --help, --version

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumi {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool noAnalytics = false;
    std::string replayFile;
    std::string recordFile;
    std::string dumpFile;
    std::string assetsDir;
    std::string dataDir;
    std::string lang;
    std::string analyticsEndpoint;
    std::string frameTimesFile;
    std::optional<uint32_t> seed;
    std::optional<uint64_t> frames;
};

struct CommandLineResult {
    std::optional<CommandLine> options;  // empty on error
    std::string error;                   // one line naming the bad option or value
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);  // args exclude argv[0]
std::string commandLineUsage();

}  // namespace lumi
