#pragma once
// Panel tools and the hit tests the levels use on them.
//
// A panel icon carries its state in its opacity (254 and 255 look the same on screen):
//   PanelToolState::Used     150  done with, shown dimmed
//   PanelToolState::Waiting  254  not yet available
//   PanelToolState::Ready    255  may be picked up
// Touch handlers test these values exactly, so a tool fading between two states is neither.
//
//   setToolState(icon, state)   the icon's opacity set to the state's value
//   hasToolState(icon, state)   the icon's opacity is exactly the state's value
//   isReady(icon)               hasToolState(icon, Ready)
//   meets(a, b)                 the two nodes' bounding boxes intersect
//   contains(node, p)           the node's bounding box contains p (p in the node's parent's space)

#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

enum class PanelToolState : uint8_t { Used = 150, Waiting = 254, Ready = 255 };

// The opacity values of the states, for code and tables that hold them as numbers.
constexpr uint8_t kToolUsed = static_cast<uint8_t>(PanelToolState::Used);
constexpr uint8_t kToolWaiting = static_cast<uint8_t>(PanelToolState::Waiting);
constexpr uint8_t kToolReady = static_cast<uint8_t>(PanelToolState::Ready);

// Sets the icon's opacity to the state's value.
inline void setToolState(lumi::Node* icon, PanelToolState state) { icon->setOpacity(static_cast<uint8_t>(state)); }

// True when the icon's opacity is exactly the state's value.
inline bool hasToolState(const lumi::Node* icon, PanelToolState state) {
    return icon->getOpacity() == static_cast<uint8_t>(state);
}

// True when the icon may be picked up (opacity exactly 255).
inline bool isReady(const lumi::Node* icon) { return hasToolState(icon, PanelToolState::Ready); }

// True when the two nodes' bounding boxes intersect (both in the same parent's space).
inline bool meets(const lumi::Node* a, const lumi::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// True when the node's bounding box contains p (p in the node's parent's space).
inline bool contains(const lumi::Node* node, lumi::Vec2 p) { return node->getBoundingBox().containsPoint(p); }
