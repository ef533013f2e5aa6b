#pragma once
// Coverage checkpoints of a painting: invisible sprites over the area to paint, each covered once when the
// brush's probe meets it, a counter of covered ones, and the count at which the painting is done.
//
//   build(parent, file, positions, z, options)  the hidden sprites, named "<name>[n]" (n from firstNumber)
//   size() / at(i)              how many, and checkpoint i (indices from 0, in table order)
//   isCovered(i) / cover(i)     the covered state (a flag, or the node's tag) / cover one (once)
//   coverAllMeeting(box, range) every uncovered checkpoint in range meeting the box; how many were new
//   coverFirstMeeting(box, range)  only the first uncovered one meeting the box (at most one per move)
//   anyUncovered(range) / anyCoveredMeeting(box, range)   for the hints of one side of the face
//   count() / doneAt() / done() the counter, the done-at value, count() >= doneAt()
//   reset()                     every checkpoint uncovered, the counter 0
//
// A range is [first, last) in indices; the default is the whole set.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

struct CheckpointRange {
    size_t first = 0;
    size_t last = static_cast<size_t>(-1);  // past the end: clamped to size()
};

struct CheckpointOptions {
    const char* name = "checkpoints";  // node names "<name>[n]"
    int firstNumber = 0;               // n of the first checkpoint (levels number theirs from 0 or 1)
    bool stateInTag = false;           // true: the node's tag is freeTag or coveredTag; false: flags
    int freeTag = 10;                  // tag of an uncovered checkpoint (and of every one at build)
    int coveredTag = 20;               // tag given when covered
    int doneAt = 0;                    // done() once count() reaches it; 0: the set's size
};

class CheckpointSet {
public:
    // Creates one hidden sprite of `file` per position in parent at z-order z.
    void build(lumi::Node* parent, const std::string& file, std::span<const lumi::Vec2> positions, int z,
               const CheckpointOptions& options = {});

    // How many checkpoints.
    size_t size() const { return m_nodes.size(); }
    // Checkpoint i (null past the end).
    lumi::Node* at(size_t i) const { return i < m_nodes.size() ? m_nodes[i] : nullptr; }

    // True when checkpoint i is covered (with tags: its tag is anything but freeTag).
    bool isCovered(size_t i) const;
    // Covers checkpoint i; true when it was not covered before (the counter grows by one).
    bool cover(size_t i);
    // Covers every uncovered checkpoint in range whose box meets `box`; returns how many.
    int coverAllMeeting(const lumi::Rect& box, CheckpointRange range = {});
    // Covers the first uncovered checkpoint in range whose box meets `box`; returns its index.
    std::optional<size_t> coverFirstMeeting(const lumi::Rect& box, CheckpointRange range = {});
    // True when some checkpoint in range is uncovered.
    bool anyUncovered(CheckpointRange range = {}) const;
    // True when some covered checkpoint in range meets `box`.
    bool anyCoveredMeeting(const lumi::Rect& box, CheckpointRange range = {}) const;

    // Checkpoints covered since the last reset.
    int count() const { return m_count; }
    // The count at which the painting is done.
    int doneAt() const { return m_doneAt; }
    // True once count() has reached doneAt().
    bool done() const { return m_count >= m_doneAt; }

    // Every checkpoint uncovered, the counter 0.
    void reset();

private:
    size_t lastOf(CheckpointRange range) const {
        return range.last < m_nodes.size() ? range.last : m_nodes.size();
    }

    std::vector<lumi::Node*> m_nodes;
    std::vector<bool> m_covered;
    CheckpointOptions m_options;
    int m_count = 0;
    int m_doneAt = 0;
};
