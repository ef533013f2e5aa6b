#include "LevelHarness.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelRun.hpp"

namespace lumi::test {

namespace {

std::string fromEnvOr(const char* name, const char* fallback) {
    if (const char* v = std::getenv(name); v && *v) return v;
    return fallback;
}

}  // namespace

nlohmann::json LevelPlay::snapshot(const std::string& file) const {
    const std::string text = readText(work + "/" + file);
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

LevelPlay playLevel(int k, const std::string& script, const LevelPlayOptions& options) {
    LevelPlay run;
    LevelRun request;
    request.whichLevel = k;
    request.work = makeTempDirectory("lumi_level" + std::to_string(k));
    request.script = withWorkDirectory(script, request.work);
    request.dataDir = options.dataDir;
    request.extraArgs = options.extraArgs;
    request.analytics = options.analytics;
    request.workingDirectory = options.workingDirectory;
    static_cast<GameRun&>(run) = runLevel(request);
    run.work = request.work;
    run.workDirectory = removedWhenReleased(request.work);
    return run;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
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
    std::filesystem::create_directories(dir);
    return dir;
}

std::string withWorkDirectory(std::string script, const std::string& work) {
    const std::string token = "{work}";
    for (size_t at = script.find(token); at != std::string::npos; at = script.find(token, at + work.size()))
        script.replace(at, token.size(), work);
    return script;
}

const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& nameOrPath) {
    if (!dump.is_object() || !dump.contains("nodes")) return nullptr;
    for (const auto& n : dump["nodes"])
        if (n.value("path", "") == nameOrPath) return &n;
    for (const auto& n : dump["nodes"])
        if (n.value("name", "") == nameOrPath) return &n;
    return nullptr;
}

const nlohmann::json& levelNode(const nlohmann::json& dump, const std::string& levelClass, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::object();
    if (!dump.is_object() || !dump.contains("nodes")) return none;
    const std::string full = levelClass + "/" + path;
    for (const auto& n : dump["nodes"])
        if (n.value("path", "") == full) return n;
    return none;
}

bool isParked(const nlohmann::json& node) {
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

}  // namespace lumi::test
