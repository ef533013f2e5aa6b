#pragma once
// The gestures of a tool in hand: the pull band, the grip that carries a tool and its working tip with the
// finger, and the clamp that keeps a tool left in the room on screen.
//
//   PullBand / pullTravel      a vertical drag counted only between a minimum and a maximum distance from
//                              where the touch began, in one direction (or either)
//   ToolGrip                   one tool's grip: panel icon, tool in hand, tool offset from the finger,
//                              probe (the invisible working tip) and its offset, target
//   pickUpTool                 the icon leaves the panel, the tool appears under the finger
//   followFinger               the tool and its probe follow the finger; true when the tip meets the target
//   tipBox / tipMeetsTarget    the working tip's box (the probe's, else the tool's own) and its hit test
//   returnTool                 the tool leaves the hand, the icon comes back to its place
//   clampIntoDesignSpace       moves a node so that its box lies wholly inside the 1024 x 768 design space
//
// A level keeps its own step state (an enum class) and calls these blocks from its touch handlers; the
// grips are a table the level fills at build time from its layout header's offsets.

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

enum class PullDirection {
    Up,      // the finger went up since the touch began
    Down,    // the finger went down
    Either,  // any direction
};

// A pull counts when the vertical distance from the touch-down lies strictly between minimum and maximum
// and the finger moved the band's way.
struct PullBand {
    float minimum = 60;
    float maximum = 100;
    PullDirection direction = PullDirection::Either;
};

// The counted pull from `start` to `now`: touch-down y minus current y (positive when the finger went down),
// or nothing when the pull does not count.
std::optional<float> pullTravel(const PullBand& band, lumi::Vec2 start, lumi::Vec2 now);

// How a tool is held. Offsets are from the finger, in the tool's parent's space.
struct ToolGrip {
    lumi::Node* icon = nullptr;    // the panel icon it is picked up from
    lumi::Node* tool = nullptr;    // the tool in hand
    lumi::Vec2 toolOffset{};       // the tool's position from the finger
    lumi::Node* probe = nullptr;   // the invisible working tip; null: the tool's own box is the tip
    lumi::Vec2 probeOffset{};      // the probe's position from the finger
    lumi::Node* target = nullptr;  // what the tip aims at (may be hidden: hidden nodes keep their boxes)
    bool hidesWhenAway = false;    // true: icon hidden while in hand, tool hidden once back;
                                   // false: icon parked while in hand, tool parked once back
};

// The icon leaves the panel (hidden or parked) and the tool shows under the finger (no offset yet).
void pickUpTool(const ToolGrip& grip, lumi::Vec2 finger);

// The tool at finger + toolOffset, the probe at finger + probeOffset; true when the tip meets the target.
bool followFinger(const ToolGrip& grip, lumi::Vec2 finger);

// The working tip's box: the probe's, else the tool's own.
lumi::Rect tipBox(const ToolGrip& grip);

// True when the tip's box meets the target's box (false without a target).
bool tipMeetsTarget(const ToolGrip& grip);

// The tool leaves the hand (parked, hidden if the grip says so), the probe is parked, and the icon shows
// again at iconHome (in the icon's parent's space).
void returnTool(const ToolGrip& grip, lumi::Vec2 iconHome);

// Moves the node (keeping its size) so that its world box lies wholly inside the design space; a box
// larger than the space keeps its left or lower edge on the space's. Nothing for a node already inside.
void clampIntoDesignSpace(lumi::Node* node);
