/*
 * Holds a picture in a render target and rubs it out with a brush along a stroke. Drawing and
 * erasing both visit nodes between the target's begin and end, so they do nothing until attach has
 * supplied a target. The state is kept in m_state and, if asked for, also in the target's tag,
 * which then decides what state() returns. The target is a plain pointer and must outlive its use
 * here.
 */
#include "kit/RevealPainting.hpp"

#include <cmath>

#include "engine/core/Random.hpp"

lumi::Ref<lumi::RenderTexture> RevealPainting::createTarget() {
    lumi::Ref<lumi::RenderTexture> target = lumi::RenderTexture::create(kDesignWidth, kDesignHeight);
    target->setPosition(kDesignWidth / 2.0f, kDesignHeight / 2.0f);
    return target;
}

void RevealPainting::attach(lumi::RenderTexture* target, bool stateInTag) {
    m_target = target;
    m_stateInTag = stateInTag;
    // Writes the state held so far to the new target, so with stateInTag a tag set before
    // attaching is overwritten.
    setState(m_state);
}

RevealState RevealPainting::state() const {
    // Any tag other than 2 reads as Cleared, even one that is no state at all.
    if (m_stateInTag && m_target)
        return m_target->getTag() == static_cast<int>(RevealState::SnapshotTaken) ? RevealState::SnapshotTaken
                                                                                  : RevealState::Cleared;
    return m_state;
}

void RevealPainting::setState(RevealState state) {
    m_state = state;
    if (m_stateInTag && m_target) m_target->setTag(static_cast<int>(state));
}

void RevealPainting::takeSnapshot(std::span<lumi::Node* const> nodes) {
    if (!m_target) return;
    // Cleared within the drawing, so the target keeps its storage.
    m_target->beginWithClear(0, 0, 0, 0);
    for (lumi::Node* node : nodes)
        if (node) m_target->visitNode(node);
    m_target->end();
    setState(RevealState::SnapshotTaken);
}

void RevealPainting::drawInto(std::span<lumi::Node* const> nodes) {
    if (!m_target) return;
    m_target->begin();
    for (lumi::Node* node : nodes)
        if (node) m_target->visitNode(node);
    m_target->end();
}

void RevealPainting::clear() {
    if (m_target) m_target->clear(0, 0, 0, 0);
    setState(RevealState::Cleared);
}

int RevealPainting::eraseAlong(lumi::Node* brush, lumi::Vec2 from, lumi::Vec2 to, const RevealStroke& stroke) {
    if (!m_target || !brush) return 0;
    const float d = from.distance(to);
    // The negated test also turns away a NaN distance, which must not reach the cast below.
    if (!(d > 1)) return 0;
    // Stamps lie one unit apart and stop short of the end: d = 3.5 gives 3 stamps, at 0, 1 and 2
    // units from the start.
    const int stamps = static_cast<int>(d);
    m_target->begin();
    for (int i = 0; i < stamps; ++i) {
        const float t = static_cast<float>(i) / d;
        brush->setPosition(from + (to - from) * t + stroke.stampOffset);
        if (stroke.randomRotation) brush->setRotation(static_cast<float>(lumi::random31() % 360));
        if (stroke.alphaOnly) m_target->setColorMask(false, false, false, true);
        m_target->visitNode(brush);
        // The full mask is restored after each stamp, so later drawing can write colour again.
        if (stroke.alphaOnly) m_target->setColorMask(true, true, true, true);
    }
    m_target->end();
    return stamps;
}
