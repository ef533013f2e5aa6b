#pragma once
// Where finished or idle nodes wait: far outside the view, never removed during play. A parked node keeps
// its box there, so no touch and no probe can reach it.
//
//   Park(useTool)                 the tool leaves the face at once
//   MoveTo::create(0.2f, kParkingPoint)   the same, flying off

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

constexpr lumi::Vec2 kParkingPoint{10000, 10000};

inline void Park(lumi::Node* node) { node->setPosition(kParkingPoint); }
