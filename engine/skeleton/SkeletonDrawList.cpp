/*
 * Flattens a posed skeleton into vertex and index batches. build() walks the draw order,
 * multiplies the colours, moves attachment points through bone world transforms and appends them
 * to the batch that batchFor() picks. bounds() then measures whatever the last build produced.
 * World transforms must be up to date before build(), which only reads them.
 */
#include "engine/skeleton/SkeletonDrawList.hpp"

#include <algorithm>
#include <cmath>

namespace lumi {
namespace {

// Clamps first, so a tint above 1 saturates instead of wrapping: 1.2 gives 255, and 0.5 gives
// 127.5, which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

SkeletonDrawBatch& SkeletonDrawList::batchFor(const AtlasPage* page, BlendMode blend) {
    if (m_used > 0) {
        // Only the last batch may be extended. Joining an earlier one with the same page and blend
        // would draw this slot beneath the slots in between.
        SkeletonDrawBatch& last = m_batches[m_used - 1];
        if (last.page == page && last.blend == blend) return last;
    }
    // Growing the vector invalidates references handed out earlier, so a returned batch is good
    // only until the next call. Reused batches are cleared but keep their capacity.
    if (m_used == m_batches.size()) m_batches.emplace_back();
    SkeletonDrawBatch& b = m_batches[m_used++];
    b.page = page;
    b.blend = blend;
    b.vertices.clear();
    b.indices.clear();
    b.regions.clear();
    return b;
}

void SkeletonDrawList::build(const Skeleton& skeleton, Color4F tint) {
    m_used = 0;
    const SkeletonData& data = skeleton.data();
    const auto& bones = skeleton.bones();
    static const std::vector<AtlasPage> kNoPages;
    // With no atlas the page list is empty, so the range test below skips every slot.
    const std::vector<AtlasPage>& pages = data.atlas ? data.atlas->pages() : kNoPages;
    for (int slotIndex : skeleton.drawOrder()) {
        const Slot& slot = skeleton.slots()[static_cast<size_t>(slotIndex)];
        const Attachment* a = slot.attachment;
        if (!a || !a->region || static_cast<size_t>(a->region->page) >= pages.size()) continue;
        const Color4F& sc = skeleton.color;
        Color4B color{
            toByte(tint.r * sc.r * slot.color.r * a->color.r), toByte(tint.g * sc.g * slot.color.g * a->color.g),
            toByte(tint.b * sc.b * slot.color.b * a->color.b), toByte(tint.a * sc.a * slot.color.a * a->color.a)};
        SkeletonDrawBatch& batch = batchFor(&pages[static_cast<size_t>(a->region->page)], slot.data->blend);
        // Indices count from the start of the batch, not of the attachment: a second quad starts
        // at 4 and gets 4, 5, 6, 6, 7, 4.
        int first = static_cast<int>(batch.vertices.size());
        const Affine& bw = bones[static_cast<size_t>(slot.bone)].world;
        if (a->type == AttachmentType::Region) {
            for (int i = 0; i < 4; ++i)
                batch.vertices.push_back({bw.apply({a->corners[i * 2], a->corners[i * 2 + 1]}),
                                          {a->quadUVs[i * 2], a->quadUVs[i * 2 + 1]},
                                          color});
            for (int i : {0, 1, 2, 2, 3, 0}) batch.indices.push_back(first + i);
            batch.regions.push_back({a->region, first, color.a});
            continue;
        }
        if (!a->isWeighted()) {
            for (int v = 0; v < a->vertexCount; ++v) {
                size_t i = static_cast<size_t>(v) * 2;
                batch.vertices.push_back(
                    {bw.apply({a->vertices[i], a->vertices[i + 1]}), {a->uvs[i], a->uvs[i + 1]}, color});
            }
        } else {
            // Each vertex is the weighted sum of its position under every bone that holds it.
            size_t b = 0, w = 0;
            for (int v = 0; v < a->vertexCount; ++v) {
                Vec2 p;
                int count = a->bones[b++];
                for (int k = 0; k < count; ++k, w += 3) {
                    const Affine& m = bones[static_cast<size_t>(a->bones[b++])].world;
                    p += m.apply({a->vertices[w], a->vertices[w + 1]}) * a->vertices[w + 2];
                }
                size_t i = static_cast<size_t>(v) * 2;
                batch.vertices.push_back({p, {a->uvs[i], a->uvs[i + 1]}, color});
            }
        }
        for (int t : a->triangles) batch.indices.push_back(first + t);
    }
}

Rect SkeletonDrawList::bounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& b : batches())
        for (const auto& v : b.vertices) {
            // The first vertex seeds the box; starting from zeros would wrongly stretch it to the
            // skeleton's origin.
            if (!any) {
                x0 = x1 = v.pos.x;
                y0 = y1 = v.pos.y;
                any = true;
            }
            x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
            y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
        }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace lumi
