/*
 * Turns the running game into one JSON object and finds nodes by name or path. build() reads the
 * director, the node tree, the stored values and the sound, HTTP and log records, then calls the
 * registered sections last, so a section replaces an earlier field of the same name. collect()
 * writes paths and findNodeByNameOrPath() reads them through the same segmentFor(), so both spell
 * a segment alike. The sections sit in one process-wide map that has no lock, so registering and
 * dumping belong on one thread.
 */
#include "engine/runtime/StateDump.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/ReplaceFile.hpp"
#include "engine/storage/UserDefault.hpp"

namespace lumi {
namespace {

// A function-local static is built on first use, so a section can be registered even while other
// statics are still being initialised.
std::map<std::string, StateDump::Section>& sections() {
    static std::map<std::string, StateDump::Section> s;
    return s;
}

// Four decimals keep dumps readable and stable across float noise.
double tidy(double v) {
    // 1.00004 becomes 10000.4, rounds to 10000 and comes out as 1. A tiny negative such as
    // -0.00003 rounds to -0, which compares equal to 0 and is replaced below.
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// The index counts all siblings, named ones included: an unnamed third child is "#2" whatever the
// first two are called.
std::string segmentFor(const Node& child, size_t index) {
    if (!child.getName().empty()) return child.getName();
    std::string segment = "#";
    segment += std::to_string(index);
    return segment;
}

// Parents are listed before their children, in child order. The scene itself has the empty path,
// so its children's paths start without a slash. Siblings that share a name also share a path.
void collect(const Node& node, const std::string& path, nlohmann::json& out) {
    out.push_back(StateDump::describeNode(node, path));
    const auto& children = node.getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        std::string seg = segmentFor(*children[i], i);
        std::string childPath = path;
        if (!childPath.empty()) childPath += '/';
        childPath += seg;
        collect(*children[i], childPath, out);
    }
}

// Searches below `node` and never returns `node` itself. A match deep under an early child wins
// over a direct child that comes later.
Node* findByName(Node* node, std::string_view name) {
    for (const auto& c : node->getChildren()) {
        if (c->getName() == name) return c.get();
        if (Node* found = findByName(c.get(), name)) return found;
    }
    return nullptr;
}

nlohmann::json storeJson() {
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : UserDefault::getInstance()->allValues()) {
        std::visit(
            [&, &key = key](const auto& v) {  // clang 14 cannot capture a structured binding
                using T = std::decay_t<decltype(v)>;
                // Only floats are rounded; the other stored types go out unchanged, so integers
                // and strings keep their exact value.
                if constexpr (std::is_same_v<T, float>)
                    store[key] = tidy(v);
                else
                    store[key] = v;
            },
            value);
    }
    return store;
}

nlohmann::json soundsJson() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : AudioEngine::getInstance()->getCalls()) {
        nlohmann::json j = {{"time", tidy(c.time)}, {"call", c.call}, {"file", c.file},
                            {"id", c.id},           {"loop", c.loop}, {"length", tidy(c.length)}};
        // The field is left out when the call carried no volume, which keeps that case distinct
        // from a volume of 0.
        if (c.volume) j["volume"] = tidy(*c.volume);
        list.push_back(std::move(j));
    }
    return list;
}

nlohmann::json httpJson() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : HttpClient::getInstance().getRecords()) {
        nlohmann::json j = {{"time", tidy(r.time)}, {"method", r.method}, {"url", r.url}, {"tag", r.tag}};
        // A request still in flight has neither field, so a reader can tell pending from failed.
        if (r.completed) {
            j["status"] = r.statusCode;
            j["succeeded"] = r.succeeded;
        }
        list.push_back(std::move(j));
    }
    return list;
}

nlohmann::json logJson() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : logging::entries()) list.push_back({{"time", tidy(e.time)}, {"text", e.text}});
    return list;
}

}  // namespace

void StateDump::addSection(std::string name, Section section) { sections()[std::move(name)] = std::move(section); }
void StateDump::clearSections() { sections().clear(); }

nlohmann::json StateDump::describeNode(const Node& node, const std::string& path) {
    Rect box = node.getWorldBoundingBox();
    nlohmann::json j = {
        {"path", path},
        {"name", node.getName()},
        {"type", node.typeName()},
        {"visible", node.isVisible()},
        {"opacity", node.getOpacity()},
        {"x", tidy(node.getPositionX())},
        {"y", tidy(node.getPositionY())},
        {"z", node.getLocalZOrder()},
        {"tag", node.getTag()},
        {"scaleX", tidy(node.getScaleX())},
        {"scaleY", tidy(node.getScaleY())},
        {"rotation", tidy(node.getRotation())},
        {"anchor", {tidy(node.getAnchorPoint().x), tidy(node.getAnchorPoint().y)}},
        {"box", {tidy(box.minX()), tidy(box.minY()), tidy(box.size.width), tidy(box.size.height)}},
        {"actions", node.getNumberOfRunningActions()},
    };
    // Runs last and gets the object by reference, so a node type can add to the common fields or
    // overwrite them.
    node.describe(j);
    return j;
}

nlohmann::json StateDump::build() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    nlohmann::json dump;

    std::string sceneName;
    // Without a running scene the dump is still complete: "scene" is an empty string and "nodes"
    // an empty list.
    if (scene) {
        sceneName = scene->typeName();
        // The running layer's class is the scene's first child's type (scenes hold one layer).
        for (const auto& c : scene->getChildren()) {
            sceneName = c->typeName();
            break;
        }
    }
    dump["scene"] = sceneName;
    dump["frame"] = director->getFrameCount();
    dump["time"] = tidy(director->getTotalTime());
    dump["paused"] = director->isPaused();

    nlohmann::json nodes = nlohmann::json::array();
    if (scene) collect(*scene, "", nodes);
    dump["nodes"] = std::move(nodes);

    dump["store"] = storeJson();
    dump["store_writes"] = UserDefault::getInstance()->getWriteCount();
    dump["sounds"] = soundsJson();
    dump["http"] = httpJson();
    dump["log"] = logJson();
    dump["missing_assets"] = FileUtils::getInstance()->getMissingAssets();
    dump["paths"] = {{"assets", FileUtils::getInstance()->getAssetsDirectory()},
                     {"data", FileUtils::getInstance()->getWritablePath()}};
    // Defaults for the two fields the game normally fills, so both exist even when no section is
    // registered. They must be set before the loop below, or they would wipe what the sections
    // returned.
    dump["globals"] = nlohmann::json::object();
    dump["host"] = nlohmann::json::array();
    for (const auto& [name, section] : sections()) dump[name] = section();
    return dump;
}

bool StateDump::writeFile(const std::string& path) {
    // Log lines and texts may carry bytes from damaged files: they are written as U+FFFD, never thrown on.
    std::string text = build().dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    std::string error;
    // replaceFile() fills `error` with the reason, which goes to the log; the caller gets just the
    // false.
    if (!replaceFile(path, text, error)) {
        logLine("dump: cannot write %s (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

Node* findNodeByNameOrPath(Scene* scene, std::string_view nameOrPath) {
    if (!scene || nameOrPath.empty()) return nullptr;
    // A slash makes it a path, walked one level at a time; without one it is a name searched for
    // at any depth.
    if (nameOrPath.find('/') == std::string_view::npos) {
        if (nameOrPath.starts_with('#')) {
            // "#i" alone: a direct child of the scene by index.
            size_t index = 0;
            if (std::sscanf(std::string(nameOrPath.substr(1)).c_str(), "%zu", &index) == 1 &&
                index < scene->getChildren().size())
                return scene->getChildren()[index].get();
        }
        // Also reached when '#' is followed by no number or by an index out of range, so a node
        // really named that way can still be found.
        return findByName(scene, nameOrPath);
    }
    Node* node = scene;
    size_t pos = 0;
    while (node && pos <= nameOrPath.size()) {
        size_t slash = nameOrPath.find('/', pos);
        std::string_view seg =
            nameOrPath.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // The last segment moves `pos` past the end, which stops the loop. A trailing slash leaves
        // `pos` equal to the size and gives one more, empty segment.
        pos = slash == std::string_view::npos ? nameOrPath.size() + 1 : slash + 1;
        // Empty segments are skipped, so "/a//b/" finds the same node as "a/b", and "/" alone
        // gives the scene.
        if (seg.empty()) continue;
        Node* next = nullptr;
        const auto& children = node->getChildren();
        for (size_t i = 0; i < children.size() && !next; ++i)
            if (segmentFor(*children[i], i) == seg) next = children[i].get();
        // Null when no child matches, which ends the walk; a partly matched path finds nothing.
        // Among siblings with equal names the first is taken.
        node = next;
    }
    return node;
}

std::optional<Vec2> nodeWorldCentre(Scene* scene, std::string_view nameOrPath) {
    Node* node = findNodeByNameOrPath(scene, nameOrPath);
    if (!node) return std::nullopt;
    Rect box = node->getWorldBoundingBox();
    return Vec2{box.midX(), box.midY()};
}

}  // namespace lumi
