/*
 * Starts one animation on a skeleton once canRun finds both pointers set.
 */
#include "kit/SetAnimation.hpp"

void SetAnimation::update(float) {
    if (!canRun("SetAnimation")) return;
    m_skeleton->clearTracks();
    m_skeleton->setAnimation(m_track, m_name, m_loop);
}
