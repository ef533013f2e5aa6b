#pragma once
// Loader for skeleton files in the 3.8 JSON layout (the one our content pipeline writes).
//
// Format read here (every field optional unless marked *; numbers are JSON numbers):
//
//   "skeleton": { "spine"*: "3.8.x", "width", "height" }   other versions are refused
//   "bones"*: [ { "name"*, "parent" (an earlier bone), "length", "x", "y", "rotation",
//                 "scaleX" (1), "scaleY" (1), "shearX", "shearY",
//                 "transform": "normal" | "onlyTranslation" } ]          first bone is the root
//   "slots": [ { "name"*, "bone"*, "color": "RRGGBBAA" (ffffffff), "attachment": setup attachment name,
//                "blend": "normal" | "additive" | "multiply" | "screen" } ]   array order = draw order
//   "skins": [ { "name"*: "default" | ..., "attachments": { slotName: { attachmentName: {
//                "type": "region" (default) | "mesh", "name"/"path": atlas region (default: the key),
//                "color": "RRGGBBAA",
//                region: "x", "y", "rotation", "scaleX", "scaleY", "width"*, "height"*;
//                mesh: "uvs"* [u, v ...] across the region (0..1, v downwards), "triangles"* [i ...],
//                      "vertices"*: unweighted [x, y ...] (as many numbers as uvs), or weighted, per
//                      vertex: boneCount, then boneCount x (boneIndex, x, y, weight); "hull" } } } } ]
//              the skins section is an ARRAY (the older object layout is refused)
//   "animations": { name: {
//       "bones": { boneName: { "rotate": [ { "time", "angle", curve } ],
//                              "translate" | "scale" | "shear": [ { "time", "x", "y", curve } ] } },
//       "slots": { slotName: { "attachment": [ { "time", "name": attachment name or null } ],
//                              "color": [ { "time", "color"*: "RRGGBBAA", curve } ] } },
//       "drawOrder": [ { "time", "offsets": [ { "slot", "offset" } ] } ] } }   no offsets = setup order
//   curve (towards the next key): absent = linear, "stepped", or a Bezier given as
//       "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2 (x values clamped to 0..1)
//
// Values: rotate angles and translate/shear x, y are offsets from the setup pose, scale x, y factors
// of it (default 1); key times are seconds and must not decrease; an animation lasts until its last
// key. Positions, lengths, sizes and mesh vertices are multiplied by the load scale. Animations keep
// the file's order. Sections this runtime does not play (ik, transform, path, events, deform,
// twoColor, linked meshes, bounding boxes, points, paths, clipping) are skipped with one log line.
//
// Failure: any malformed value logs "skeleton: <file>: <cause>" and then exactly
// "Error reading skeleton data file." and yields an empty handle. An attachment whose region is
// missing from the atlas is kept undrawn (logged). Input is never trusted: no exceptions, no UB.

#include <string>
#include <string_view>

#include "engine/core/RefCounted.hpp"
#include "engine/skeleton/Atlas.hpp"
#include "engine/skeleton/SkeletonData.hpp"

namespace lumi {

class SkeletonJson {
public:
    // `atlas` may be empty: attachments then have no regions and draw nothing.
    static Ref<SkeletonData> parse(std::string_view json, const Ref<Atlas>& atlas, float scale = 1,
                                   std::string_view where = "text");
    static Ref<SkeletonData> loadFile(const std::string& path, const Ref<Atlas>& atlas, float scale = 1);
};

}  // namespace lumi
