#pragma once
// Textured triangles for a posed skeleton, in draw order, grouped into runs that share an atlas
// page and a blend mode: what a renderer needs to submit, and no more. Positions are in skeleton
// space; colours are straight (not premultiplied) alpha.

#include <span>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/skeleton/Skeleton.hpp"

namespace lumi {

// Position, page texture coordinates (v downwards) and colour: the renderer's own vertex, so a batch
// goes to it without conversion.
using SkeletonVertex = TexVertex;

struct SkeletonDrawBatch {
    const AtlasPage* page = nullptr;
    BlendMode blend = BlendMode::Normal;
    std::vector<SkeletonVertex> vertices;
    std::vector<int> indices;  // triangles, three per
    // The region attachments among them: four vertices each from `firstVertex` (bottom left, top left, top
    // right, bottom right), one flat piece of the page that can hide what is under it.
    struct RegionQuad {
        const AtlasRegion* region;
        int firstVertex;
        uint8_t alpha;
    };
    std::vector<RegionQuad> regions;
};

class SkeletonDrawList {
public:
    // Rebuilds from the skeleton's current world transforms, tinted by `tint` (node colour and
    // opacity). Slots without a drawable attachment are skipped.
    void build(const Skeleton& skeleton, Color4F tint = {});
    void clear() { m_used = 0; }

    std::span<const SkeletonDrawBatch> batches() const { return {m_batches.data(), m_used}; }
    // Bounds of every vertex built (empty rect when nothing is drawn).
    Rect bounds() const;

private:
    SkeletonDrawBatch& batchFor(const AtlasPage* page, BlendMode blend);

    std::vector<SkeletonDrawBatch> m_batches;
    size_t m_used = 0;  // batches in use; the rest keep their storage for the next frame
};

}  // namespace lumi
