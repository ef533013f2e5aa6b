#pragma once
// The state dump: one JSON object describing the running game (see docs/dump.md for the fields).
// Game code adds its own sections (its process-wide variables, its host calls) with addSection().

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.hpp"

namespace lumi {

class Node;
class Scene;

class StateDump {
public:
    using Section = std::function<nlohmann::json()>;

    // A named top-level field filled by the game ("globals", "host", ...). A later call replaces it.
    static void addSection(std::string name, Section section);
    static void clearSections();

    // The whole dump of the running scene and the engine's records.
    static nlohmann::json build();
    // Writes build() to `path` (atomically: temp file + rename). False, logged, on failure.
    static bool writeFile(const std::string& path);

    // One node's own fields, as in the dump's `nodes` list.
    static nlohmann::json describeNode(const Node& node, const std::string& path);
};

// Finds a node of the running scene by name (first in depth-first order) or by its path from the scene
// ("Phase1/toolPanel/panelTools[1]"; an unnamed node is "#i", its index among its parent's children).
Node* findNodeByNameOrPath(Scene* scene, std::string_view nameOrPath);
// The centre of a node's world bounding box (design units).
std::optional<Vec2> nodeWorldCentre(Scene* scene, std::string_view nameOrPath);

}  // namespace lumi
