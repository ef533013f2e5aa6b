/*
 * Turns frame time into progress: an interval action adds up its steps and advanceTo() passes the
 * matching fraction to update(), while an instant action sends update(1) in its step and is then
 * done.
 */
#include "engine/core/Action.hpp"

#include <cmath>

#include "engine/core/Timing.hpp"

namespace lumi {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

bool ActionInterval::initWithDuration(float seconds) {
    if (!std::isfinite(seconds)) return false;
    setDuration(seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    m_firstTick = false;
    if (dt > 0) m_elapsed += dt;
    advanceTo(m_elapsed);
}

bool ActionInterval::isDone() const { return m_elapsed + kTimeEpsilon >= getDuration(); }

void ActionInterval::advanceTo(double elapsed) { update(progressAt(elapsed)); }

// Uses the same slack as isDone(), so the frame that ends the action is also the one that reports
// 1. With a duration of 2, 0.5 seconds elapsed give 0.25.
float ActionInterval::progressAt(double elapsed) const {
    double d = getDuration();
    if (d <= 0 || elapsed + kTimeEpsilon >= d) return 1.0f;
    if (elapsed <= 0) return 0.0f;
    return static_cast<float>(elapsed / d);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    m_done = true;
    update(1.0f);
}

}  // namespace lumi
