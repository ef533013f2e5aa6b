/*
 * Handles dragging a tool: pickUpTool swaps the icon for the tool, followFinger moves tool and
 * probe and reports a hit, and returnTool undoes the swap. They share a ToolGrip whose node
 * pointers may each be null. pullTravel and clampIntoDesignSpace work without a grip, one
 * measuring a vertical drag, the other pushing a node back on screen.
 */
#include "kit/ToolGestures.hpp"

#include <algorithm>
#include <cmath>

#include "app/GameGlobals.hpp"
#include "kit/Parking.hpp"

std::optional<float> pullTravel(const PullBand& band, lumi::Vec2 start, lumi::Vec2 now) {
    // Positive means the finger moved towards smaller y: from 300 to 260 gives 40, a pull down.
    const float travel = start.y - now.y;
    const float distance = std::fabs(travel);
    // Both limits are exclusive: a band of 20 to 100 accepts 40 but neither 20 nor 100.
    if (!(distance > band.minimum && distance < band.maximum)) return std::nullopt;
    if (band.direction == PullDirection::Down && travel <= 0) return std::nullopt;
    if (band.direction == PullDirection::Up && travel >= 0) return std::nullopt;
    return travel;
}

void pickUpTool(const ToolGrip& grip, lumi::Vec2 finger) {
    if (grip.icon) {
        if (grip.hidesWhenAway)
            grip.icon->setVisible(false);
        else
            Park(grip.icon);
    }
    if (grip.tool) {
        grip.tool->setVisible(true);
        grip.tool->setPosition(finger);
    }
}

bool followFinger(const ToolGrip& grip, lumi::Vec2 finger) {
    if (grip.tool) grip.tool->setPosition(finger + grip.toolOffset);
    if (grip.probe) grip.probe->setPosition(finger + grip.probeOffset);
    // Tested after both nodes have moved, so the answer belongs to this finger position.
    return tipMeetsTarget(grip);
}

lumi::Rect tipBox(const ToolGrip& grip) {
    // The probe, when there is one, stands for the tip; the tool's whole box is only the fallback.
    if (grip.probe) return grip.probe->getBoundingBox();
    return grip.tool ? grip.tool->getBoundingBox() : lumi::Rect{};
}

bool tipMeetsTarget(const ToolGrip& grip) {
    // Without a probe or tool, tipBox returns a default Rect, which must not be tested as if it
    // were a tip.
    if (!grip.target || (!grip.probe && !grip.tool)) return false;
    return tipBox(grip).intersectsRect(grip.target->getBoundingBox());
}

void returnTool(const ToolGrip& grip, lumi::Vec2 iconHome) {
    if (grip.tool) {
        Park(grip.tool);
        if (grip.hidesWhenAway) grip.tool->setVisible(false);
    }
    if (grip.probe) Park(grip.probe);
    if (grip.icon) {
        // Setting both position and visibility undoes either way pickUpTool may have put the icon
        // away.
        grip.icon->setPosition(iconHome);
        grip.icon->setVisible(true);
    }
}

void clampIntoDesignSpace(lumi::Node* node) {
    const lumi::Rect box = node->getWorldBoundingBox();
    const float width = My_ScreenSize.width, height = My_ScreenSize.height;
    // The smallest shift that brings the box inside; a box too wide (or tall) keeps its lower-left edge.
    auto shiftInto = [](float low, float high, float limit) {
        if (low < 0) return -low;
        // With limit 1024, a box from 1000 to 1100 moves by -76. One from 100 to 1300 would need
        // -276 but moves only -100, which stops its low edge at 0.
        if (high > limit) return std::max(limit - high, -low);
        return 0.0f;
    };
    const lumi::Vec2 shift{shiftInto(box.minX(), box.maxX(), width), shiftInto(box.minY(), box.maxY(), height)};
    if (shift.x == 0 && shift.y == 0) return;
    lumi::Node* parent = node->getParent();
    if (!parent) {
        node->setPosition(node->getPosition() + shift);
        return;
    }
    // The shift is in world units, so it is added in world space and converted back; a scaled or
    // rotated parent would distort it otherwise.
    const lumi::Vec2 world = parent->convertToWorldSpace(node->getPosition());
    node->setPosition(parent->convertToNodeSpace(world + shift));
}
