/*
 * The track is logged before canRun is asked, so a refused step still leaves its line.
 */
#include "kit/AddAnimation.hpp"

void AddAnimation::update(float) {
    lumi::logLine("Track No:%d", static_cast<int>(m_track));
    if (!canRun("AddAnimation")) return;
    m_skeleton->addAnimation(m_track, m_name, m_loop, 0.0f);
}
