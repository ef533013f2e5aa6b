/*
 * Records which hidden sprites a probe box has touched and counts them towards a target. build
 * fills the sprite list, the flags and the target; after it, both covering searches go through
 * cover, where the counter grows. Whether a checkpoint is covered is read through isCovered, which
 * hides the choice between flag and node tag.
 */
#include "kit/CheckpointSet.hpp"

#include "app/SceneHelpers.hpp"

void CheckpointSet::build(lumi::Node* parent, const std::string& file, std::span<const lumi::Vec2> positions,
                          int z, const CheckpointOptions& options) {
    m_options = options;
    // Zero or less asks for the whole table: 12 positions give 12, while a doneAt of 9 is reached
    // with three still uncovered.
    m_doneAt = options.doneAt > 0 ? options.doneAt : static_cast<int>(positions.size());
    int number = options.firstNumber;
    for (lumi::Vec2 at : positions) {
        lumi::Sprite* checkpoint = createSprite(parent, file, at, z);
        checkpoint->setName(std::string(options.name) + "[" + std::to_string(number++) + "]");
        checkpoint->setVisible(false);
        if (options.stateInTag) checkpoint->setTag(options.freeTag);
        m_nodes.push_back(checkpoint);
    }
    m_covered.assign(m_nodes.size(), false);
    m_count = 0;
}

bool CheckpointSet::isCovered(size_t i) const {
    if (i >= m_nodes.size()) return false;
    // In tag mode the node itself holds the state, so a tag changed from elsewhere reads as
    // covered without raising the counter.
    return m_options.stateInTag ? m_nodes[i]->getTag() != m_options.freeTag : m_covered[i];
}

bool CheckpointSet::cover(size_t i) {
    if (i >= m_nodes.size() || isCovered(i)) return false;
    if (m_options.stateInTag)
        m_nodes[i]->setTag(m_options.coveredTag);
    else
        m_covered[i] = true;
    ++m_count;
    return true;
}

int CheckpointSet::coverAllMeeting(const lumi::Rect& box, CheckpointRange range) {
    int added = 0;
    // lastOf clamps the end, so with 8 checkpoints the default range visits 0 to 7, and a first of
    // 8 or more visits none.
    for (size_t i = range.first; i < lastOf(range); ++i)
        if (!isCovered(i) && box.intersectsRect(m_nodes[i]->getBoundingBox()) && cover(i)) ++added;
    return added;
}

std::optional<size_t> CheckpointSet::coverFirstMeeting(const lumi::Rect& box, CheckpointRange range) {
    for (size_t i = range.first; i < lastOf(range); ++i)
        if (!isCovered(i) && box.intersectsRect(m_nodes[i]->getBoundingBox())) {
            cover(i);
            return i;
        }
    return std::nullopt;
}

bool CheckpointSet::anyUncovered(CheckpointRange range) const {
    for (size_t i = range.first; i < lastOf(range); ++i)
        if (!isCovered(i)) return true;
    return false;
}

bool CheckpointSet::anyCoveredMeeting(const lumi::Rect& box, CheckpointRange range) const {
    for (size_t i = range.first; i < lastOf(range); ++i)
        if (isCovered(i) && box.intersectsRect(m_nodes[i]->getBoundingBox())) return true;
    return false;
}

void CheckpointSet::reset() {
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_options.stateInTag) m_nodes[i]->setTag(m_options.freeTag);
        // The flags are cleared in tag mode too, where they are already false, so one loop serves
        // both modes.
        m_covered[i] = false;
    }
    m_count = 0;
}
