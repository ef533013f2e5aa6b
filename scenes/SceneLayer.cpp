/*
 * Switches a screen's touch and key input and keeps its one-way-out latch, which is never reset
 * here.
 */
#include "scenes/SceneLayer.hpp"

void SceneLayer::TouchOn() { setTouchEnabled(true); }
void SceneLayer::TouchOff() { setTouchEnabled(false); }
void SceneLayer::EnabledKeyBack() { setKeypadEnabled(true); }

void SceneLayer::Touch_Method(float d) {
    TouchOff();
    // A pending timer keeps its first due time, so without this a second call would not restart
    // the wait.
    unschedule(&SceneLayer::TouchOn);
    scheduleOnce(&SceneLayer::TouchOn, d);
}

bool SceneLayer::claimExit() {
    if (m_exitClaimed) return false;
    m_exitClaimed = true;
    return true;
}

lumi::Vec2 SceneLayer::touchPoint(const std::vector<lumi::Touch>& touches) const {
    if (touches.empty()) return {};
    return convertToNodeSpace(touches.front().getLocation());
}
