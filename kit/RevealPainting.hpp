#pragma once
// Paint to reveal: a design-size render target holds a still picture (the snapshot) over what is to be
// revealed, and a brush stamped along the stroke clears the snapshot's alpha so the new look shows
// through. Levels 4 and 5 paint their masks and make-up with it; a CheckpointSet (kit/CheckpointSet.hpp)
// says when a painting is done.
//
//   createTarget()              a new 1024 x 768 target at (512, 384), transparent
//   attach(target, stateInTag)  the painting works on a target the level created and added; with
//                               stateInTag the target's tag carries the state (1 cleared, 2 snapshot taken)
//   state() / setState(s)       RevealState::Cleared or SnapshotTaken
//   takeSnapshot(nodes)         clears to transparent, draws the nodes in order; state SnapshotTaken
//   drawInto(nodes)             draws the nodes over what the target holds, nothing cleared, state kept
//   clear()                     transparent again; state Cleared
//   eraseAlong(brush, a, b, stroke)  stamps the brush at a + (b - a) * i / d (+ the stroke's offset) for
//                               i = 0 .. trunc(d) - 1, d = |b - a|, when d > 1; the brush's own blend
//                               function does the clearing (e.g. zero / one minus source alpha)
//
// Without a GPU device (plain headless runs) the target stays empty and drawing does nothing; states,
// stamp positions and checkpoints behave the same, so replays agree with and without pixels.

#include <span>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/RenderTexture.hpp"

enum class RevealState {
    Cleared = 1,        // nothing to reveal: the next pick-up takes a new snapshot
    SnapshotTaken = 2,  // the snapshot covers the face, painting in progress
};

// How a stroke stamps its brush.
struct RevealStroke {
    lumi::Vec2 stampOffset{};     // added to every stamp point
    bool alphaOnly = false;       // the stamps may change the alpha channel only
    bool randomRotation = false;  // each stamp turned a whole number of degrees 0-359 (random31() % 360)
};

class RevealPainting {
public:
    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;

    // A new design-size target at (512, 384), transparent; the caller names it and adds it.
    static lumi::Ref<lumi::RenderTexture> createTarget();

    // Works on `target` from now on (not owned: it is a child of the level). With stateInTag the target's
    // tag carries the state, so a level that sets the tag directly is read back correctly.
    void attach(lumi::RenderTexture* target, bool stateInTag = false);
    // The target (null before attach).
    lumi::RenderTexture* target() const { return m_target; }

    // The current state.
    RevealState state() const;
    // Sets the state without touching the picture (e.g. a washed-off mask asks for a new snapshot).
    void setState(RevealState state);
    // True while a snapshot is in use.
    bool hasSnapshot() const { return state() == RevealState::SnapshotTaken; }

    // Clears to transparent, draws the nodes in order (each with its own transform in its parent, as it
    // shows in the level); state SnapshotTaken.
    void takeSnapshot(std::span<lumi::Node* const> nodes);
    // Draws the nodes over the current picture; the state stays.
    void drawInto(std::span<lumi::Node* const> nodes);
    // The whole picture transparent; state Cleared.
    void clear();

    // Stamps `brush` along from -> to (see above); returns the number of stamps. The brush stays at the
    // last stamp (nothing moves when d <= 1).
    int eraseAlong(lumi::Node* brush, lumi::Vec2 from, lumi::Vec2 to, const RevealStroke& stroke = {});

private:
    lumi::RenderTexture* m_target = nullptr;
    bool m_stateInTag = false;
    RevealState m_state = RevealState::Cleared;
};
