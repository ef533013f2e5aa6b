#pragma once
// What a slot can show: a textured quad (region) or a textured triangle mesh, bound to an atlas region.
// Attachments are immutable parts of SkeletonData; slots point at them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/skeleton/Atlas.hpp"

namespace lumi {

enum class AttachmentType : uint8_t { Region, Mesh };

struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name;  // key in the skin (what slots and timelines name)
    std::string path;  // atlas region name (defaults to name)
    Color4F color;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it: the attachment is not drawn

    // Region: quad centred on (x, y) in the bone's space. `corners` and `uvs` are filled at load:
    // four corners (bottom-left, top-left, top-right, bottom-right) as x, y pairs in bone space,
    // and their page texture coordinates.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float corners[8] = {};
    float quadUVs[8] = {};

    // Mesh: vertexCount vertices with page texture coordinates `uvs` (2 per vertex) and `triangles`
    // (indices into them). Unweighted meshes keep x, y pairs in the slot bone's space in `vertices`
    // and leave `bones` empty. Weighted ones keep, per vertex, a run in `bones`:
    // count, then `count` bone indices; `vertices` holds x, y, weight per (vertex, bone) pair.
    int vertexCount = 0;
    std::vector<float> uvs;
    std::vector<int> triangles;
    std::vector<float> vertices;
    std::vector<int> bones;
    int hullLength = 0;

    bool isWeighted() const { return !bones.empty(); }
};

}  // namespace lumi
