#pragma once
// One finger (or the mouse) in design units of the window: origin bottom left, 1024 x 768.
// Convert to a layer's own space with layer->convertToNodeSpace(touch.getLocation()).

#include "engine/core/Math.hpp"

namespace lumi {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;  // where the last event of this touch was (its start at Began)
    Vec2 startLocation;     // where it began

    Touch() = default;
    Touch(int id_, Vec2 location_)
        : id(id_), location(location_), previousLocation(location_), startLocation(location_) {}
    Touch(int id_, Vec2 location_, Vec2 previous, Vec2 start)
        : id(id_), location(location_), previousLocation(previous), startLocation(start) {}

    int getId() const { return id; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

}  // namespace lumi
