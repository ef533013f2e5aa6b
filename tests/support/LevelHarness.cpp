/*
 * Plays scripts against a level or the whole game and answers questions about the JSON dump that
 * comes back. playLevel makes a folder for the run, writes its path into the script, and ties the
 * folder's life to the returned LevelPlay, so snapshot() works while a copy of the run is held.
 * The replay helpers cut stored scripts at their numbered comment lines, so that a test can play
 * part of one. When the dump lacks the list a lookup reads, the answer is null, an empty object,
 * -1, zero or an empty list; a count of zero therefore does not prove that a dump was written.
 */
#include "LevelHarness.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelRun.hpp"

namespace lumi::test {

namespace {

std::string fromEnvOr(const char* name, const char* fallback) {
    // A variable that is set but empty counts as unset.
    if (const char* v = std::getenv(name); v && *v) return v;
    return fallback;
}

}  // namespace

nlohmann::json LevelPlay::snapshot(const std::string& file) const {
    const std::string text = readText(work + "/" + file);
    // With exceptions off, malformed text gives a discarded value: neither null nor an object, so
    // the lookups below treat it as having no nodes or sounds.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

LevelPlay playLevel(int k, const std::string& script, const LevelPlayOptions& options) {
    LevelPlay run;
    LevelRun request;
    request.whichLevel = k;
    // The folder must exist before the script is final, since its path goes into the script.
    request.work = makeTempDirectory("lumi_level" + std::to_string(k));
    request.script = withWorkDirectory(script, request.work);
    request.dataDir = options.dataDir;
    request.extraArgs = options.extraArgs;
    request.analytics = options.analytics;
    request.workingDirectory = options.workingDirectory;
    // Assigns only the GameRun part and overwrites all of it, so workDirectory has to be set
    // afterwards.
    static_cast<GameRun&>(run) = runLevel(request);
    run.work = request.work;
    // One holder per folder: a second one made from the same path would remove it while other
    // copies still use it.
    run.workDirectory = removedWhenReleased(request.work);
    return run;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // An unopened file inserts nothing, which leaves the string empty.
    s << in.rdbuf();
    return s.str();
}

std::string replayFile(const std::string& name) {
    return readText(fromEnvOr("LUMI_SOURCE_DIR", LUMI_SOURCE_DIR) + "/tests/replays/" + name);
}

std::string testOutputDirectory(const std::string& sub) {
    std::string base = fromEnvOr("LUMI_BINARY_DIR", LUMI_BINARY_DIR);
    if (base.empty()) base = std::filesystem::temp_directory_path().string();
    const std::string dir = base + "/test-output/" + sub;
    // An existing directory is accepted, and files from earlier runs stay in it.
    std::filesystem::create_directories(dir);
    return dir;
}

std::string withWorkDirectory(std::string script, const std::string& work) {
    const std::string token = "{work}";
    // The search resumes after the inserted path, so the replacement itself is never scanned. In
    // "dump {work}/a.json" with "/tmp/w", the token is at 5 and the search goes on from 11.
    for (size_t at = script.find(token); at != std::string::npos; at = script.find(token, at + work.size()))
        script.replace(at, token.size(), work);
    return script;
}

const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& nameOrPath) {
    if (!dump.is_object() || !dump.contains("nodes")) return nullptr;
    // Two passes let a path match anywhere in the list win over an earlier node that only matches
    // by name. The pointer goes into the dump and is valid only as long as the dump is.
    for (const auto& n : dump["nodes"])
        if (n.value("path", "") == nameOrPath) return &n;
    for (const auto& n : dump["nodes"])
        if (n.value("name", "") == nameOrPath) return &n;
    return nullptr;
}

const nlohmann::json& levelNode(const nlohmann::json& dump, const std::string& levelClass,
                                const std::string& path) {
    // Static because a reference to it is returned. A found node is likewise a reference into the
    // dump, so the dump must outlive its use.
    static const nlohmann::json none = nlohmann::json::object();
    if (!dump.is_object() || !dump.contains("nodes")) return none;
    const std::string full = levelClass + "/" + path;
    for (const auto& n : dump["nodes"])
        if (n.value("path", "") == full) return n;
    return none;
}

bool isParked(const nlohmann::json& node) {
    // Missing coordinates read as 0, so the empty object of an absent node is not parked.
    return node.value("x", 0.0) == 10000 && node.value("y", 0.0) == 10000;
}

std::vector<std::string> soundCalls(const nlohmann::json& dump, const std::string& call) {
    std::vector<std::string> files;
    if (!dump.is_object() || !dump.contains("sounds")) return files;
    for (const auto& s : dump["sounds"])
        if (s.value("call", "") == call) files.push_back(s.value("file", ""));
    return files;
}

int countSounds(const nlohmann::json& dump, const std::string& file, const std::string& call) {
    int n = 0;
    for (const std::string& f : soundCalls(dump, call)) n += f == file;
    return n;
}

double soundTime(const nlohmann::json& dump, const std::string& file, int n, const std::string& call) {
    if (!dump.is_object() || !dump.contains("sounds")) return -1;
    // `n--` is reached only when kind and file both match, so it counts matches alone: with n = 1
    // the first match lowers it to 0 and the second is returned.
    for (const auto& s : dump["sounds"])
        if (s.value("call", "") == call && s.value("file", "") == file && n-- == 0) return s.value("time", -1.0);
    return -1;
}

int countNodes(const nlohmann::json& dump, const std::function<bool(const nlohmann::json&)>& predicate) {
    int n = 0;
    if (!dump.is_object() || !dump.contains("nodes")) return n;
    for (const auto& node : dump["nodes"]) n += predicate(node) ? 1 : 0;
    return n;
}

std::vector<double> soundTimes(const nlohmann::json& dump, const std::string& file, const std::string& call) {
    std::vector<double> times;
    if (!dump.is_object() || !dump.contains("sounds")) return times;
    for (const auto& s : dump["sounds"])
        if (s.value("call", "") == call && s.value("file", "") == file) times.push_back(s.value("time", -1.0));
    return times;
}

const nlohmann::json& nodeNamed(const nlohmann::json& dump, const std::string& nameOrPath) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json* node = findNode(dump, nameOrPath);
    // The empty object lets callers chain value() with a default without a null check.
    return node ? *node : none;
}

std::string indexed(const std::string& member, int i) { return member + "[" + std::to_string(i) + "]"; }

int countOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

int countContaining(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
}

std::vector<std::string> httpUrls(const nlohmann::json& dump) {
    std::vector<std::string> urls;
    if (!dump.is_object() || !dump.contains("http")) return urls;
    for (const auto& request : dump["http"]) urls.push_back(request.value("url", ""));
    return urls;
}

namespace {

// Searching backwards from position 0 tests only the start of the line; an empty prefix matches
// every line.
bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }
// The closing dot keeps step 1 from matching "# 10.".
std::string stepComment(int step) { return "# " + std::to_string(step) + "."; }

}  // namespace

std::string replayUpToStep(const std::string& name, int step, const std::string& after) {
    std::istringstream in(replayFile(name));
    std::string out, line;
    const std::string stop = stepComment(step + 1);
    bool started = after.empty();
    while (std::getline(in, line)) {
        // Until the `after` line is found, step comments are not looked at, so an earlier stop
        // line does not end the cut. The `after` line itself is left out, and if it never comes
        // the result is empty.
        if (!started) {
            started = startsWith(line, after);
            continue;
        }
        if (startsWith(line, stop)) break;
        if (startsWith(line, "screenshot")) continue;
        out += line + "\n";
    }
    return out;
}

std::string replaySection(const std::string& name, int from, int to) {
    std::istringstream in(replayFile(name));
    std::string out, line;
    bool inside = false;
    while (std::getline(in, line)) {
        // Set before the append below, so the "# <from>." line is kept. From 2 to 4 gives steps 2
        // and 3; without a "# 4." line the section runs to the end.
        if (startsWith(line, stepComment(from))) inside = true;
        if (startsWith(line, stepComment(to))) break;
        if (inside && !startsWith(line, "screenshot")) out += line + "\n";
    }
    return out;
}

LevelPlay playLevelKeepingShots(int k, const std::string& script, const std::vector<std::string>& extraArgs) {
    LevelPlayOptions options;
    options.extraArgs = extraArgs;
    // Runs of the same level share this folder, so each test needs its own screenshot names.
    options.workingDirectory = testOutputDirectory("level" + std::to_string(k));
    return playLevel(k, script, options);
}

GameRun runGameIn(const std::string& directory, const std::string& script,
                  const std::vector<std::string>& extraArgs) {
    // The working directory belongs to the whole process, so it is put back after the run;
    // meanwhile other relative paths resolve in `directory` too, which must already exist.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    GameRunOptions options;
    options.extraArgs = extraArgs;
    GameRun run = runGame(script, options);
    std::filesystem::current_path(previous);
    return run;
}

}  // namespace lumi::test
