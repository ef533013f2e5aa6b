/*
 * Composite actions turn their own elapsed time into start, update and stop calls on their
 * children. Sequence, Spawn and Repeat do so in advanceTo(), reached from step() with seconds in
 * double, or from update() when a parent drives them with a fraction that is scaled back to
 * seconds. RepeatForever and Speed pass frame time on to the child's step() instead. A child's
 * call may stop the composite, which clears its target, so the advanceTo() methods check
 * getTarget() after a child's start or update before going on.
 */
#include "engine/core/CompositeActions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Timing.hpp"

namespace lumi {
namespace {

ActionList withoutNulls(ActionList actions, const char* what) {
    auto end = std::remove_if(actions.begin(), actions.end(), [](const Ref<FiniteTimeAction>& a) { return !a; });
    if (end != actions.end()) logLine("actions: %s with a null action (skipped)", what);
    actions.erase(end, actions.end());
    return actions;
}

}  // namespace

// --- Sequence ---

Ref<Sequence> Sequence::create(ActionList actions) {
    auto seq = makeRef<Sequence>();
    double at = 0;
    for (auto& a : withoutNulls(std::move(actions), "sequence")) {
        double d = a->getDuration();
        // Children of 1, 0 and 2 seconds get the spans 0-1, 1-1 and 1-3, and the total is 3.
        seq->m_children.push_back({std::move(a), at, at + d, 0});
        at += d;
    }
    seq->m_total = at;
    seq->initWithDuration(static_cast<float>(at));
    return seq;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& c : m_children) c.state = 0;
}

void Sequence::stop() {
    for (auto& c : m_children) {
        if (c.state == 1) {
            // Cleared before the call, so a nested stop() does not stop the child twice.
            c.state = 0;
            c.action->stop();
        }
    }
    ActionInterval::stop();
}

void Sequence::update(float t) { advanceTo(double(t) * m_total); }

void Sequence::advanceTo(double elapsed) {
    Node* target = getTarget();
    if (!target) return;
    double now = std::clamp(elapsed, 0.0, m_total);
    if (elapsed + kTimeEpsilon >= m_total) now = m_total;
    for (auto& c : m_children) {
        if (c.state == 2) continue;
        // Children are in time order, so once one is not due, no later one is.
        if (now + kTimeEpsilon < c.start) break;
        if (c.state == 0) {
            // Marked as running first: if the child's start stops the sequence, stop() then
            // reaches this child too.
            c.state = 1;
            c.action->startWithTarget(target);
            if (!getTarget()) return;  // a child stopped us
        }
        if (now + kTimeEpsilon >= c.end) {
            // Each child ends with exactly one update(1), also a zero-length one.
            c.action->update(1.0f);
            if (!getTarget()) return;
            c.state = 2;
            c.action->stop();
            continue;
        }
        // Time carried over from the previous child below the clock's slack is rounding, not progress:
        // snapping it keeps the boundary value exact.
        double into = now - c.start;
        // With children of 1 and 2 seconds, 1.5 seconds elapsed finish the first in the branch
        // above and give the second 0.5 / 2 = 0.25. The divisor is above zero, as a zero-length
        // child has taken that branch.
        c.action->update(into < kTimeEpsilon ? 0.0f : static_cast<float>(into / (c.end - c.start)));
        return;
    }
}

// --- Spawn ---

Ref<Spawn> Spawn::create(ActionList actions) {
    auto spawn = makeRef<Spawn>();
    double longest = 0;
    for (auto& a : withoutNulls(std::move(actions), "spawn")) {
        double d = a->getDuration();
        longest = std::max(longest, d);
        spawn->m_children.push_back({std::move(a), d, false});
    }
    spawn->m_total = longest;
    spawn->initWithDuration(static_cast<float>(longest));
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& c : m_children) c.finished = false;
    for (auto& c : m_children) {
        c.action->startWithTarget(target);
        if (!getTarget()) return;
    }
}

void Spawn::stop() {
    for (auto& c : m_children) {
        if (!c.finished) {
            c.finished = true;
            c.action->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) { advanceTo(double(t) * m_total); }

void Spawn::advanceTo(double elapsed) {
    if (!getTarget()) return;
    double now = std::max(0.0, elapsed);
    if (elapsed + kTimeEpsilon >= m_total) now = m_total;
    for (auto& c : m_children) {
        if (c.finished) continue;
        // A zero-length child always lands here, so the division below has a positive divisor.
        // With children of 1 and 4 seconds at 2 seconds, the first finishes and the second gets
        // 0.5.
        if (now + kTimeEpsilon >= c.duration) {
            c.action->update(1.0f);
            if (!getTarget()) return;
            // Set before stop(), so Spawn::stop() does not stop the child again.
            c.finished = true;
            c.action->stop();
        } else {
            c.action->update(static_cast<float>(now / c.duration));
            if (!getTarget()) return;
        }
    }
}

// --- Repeat ---

Ref<Repeat> Repeat::create(Ref<FiniteTimeAction> action, unsigned times) {
    auto rep = makeRef<Repeat>();
    // Without a child the result is an action of zero length that ends in its first step and does
    // nothing.
    if (!action) {
        logLine("actions: repeat of a null action");
        rep->m_times = 0;
        rep->initWithDuration(0);
        return rep;
    }
    rep->m_innerDuration = action->getDuration();
    rep->m_inner = std::move(action);
    rep->m_times = times;
    rep->m_total = rep->m_innerDuration * times;
    rep->initWithDuration(static_cast<float>(rep->m_total));
    return rep;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) { advanceTo(double(t) * m_total); }

void Repeat::advanceTo(double elapsed) {
    Node* target = getTarget();
    if (!target || !m_inner || m_completed >= m_times) return;
    uint64_t due;  // runs that must be complete by now
    double now = std::clamp(elapsed, 0.0, m_total);
    if (m_innerDuration <= 0) {
        due = m_times;  // zero-length runs all happen at once
    } else if (elapsed + kTimeEpsilon >= m_total) {
        due = m_times;
        now = m_total;
    } else {
        // With 4 runs of 0.5 seconds, 1.2 seconds elapsed make 2 runs due; the third then stands
        // at 0.2 / 0.5 = 0.4.
        due =
            std::min<uint64_t>(m_times, static_cast<uint64_t>(std::floor((now + kTimeEpsilon) / m_innerDuration)));
    }
    // A long frame may cover several runs; each still gets its own start, update(1) and stop. A
    // run already under way is finished without a second start.
    while (m_completed < due) {
        if (!m_innerRunning) {
            m_innerRunning = true;
            m_inner->startWithTarget(target);
            if (!getTarget()) return;
        }
        m_inner->update(1.0f);
        if (!getTarget()) return;
        m_innerRunning = false;
        m_inner->stop();
        ++m_completed;
    }
    if (m_completed >= m_times) return;
    if (!m_innerRunning) {
        m_innerRunning = true;
        m_inner->startWithTarget(target);
        if (!getTarget()) return;
    }
    double into = now - double(m_completed) * m_innerDuration;
    m_inner->update(into < kTimeEpsilon ? 0.0f : static_cast<float>(std::clamp(into / m_innerDuration, 0.0, 1.0)));
}

// --- RepeatForever ---

Ref<RepeatForever> RepeatForever::create(Ref<ActionInterval> action) {
    auto rep = makeRef<RepeatForever>();
    if (!action) logLine("actions: repeat-forever of a null action");
    rep->m_inner = std::move(action);
    return rep;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_target || !m_inner) return;
    m_inner->step(dt);
    if (!m_target || !m_inner->isDone()) return;
    // Start the next round at once, carrying over the time past the end (at most one round per frame).
    double d = m_inner->getDuration();
    // Read before the restart, which sets the child's elapsed time to 0. A 2-second child at 5
    // seconds is 3 over; fmod leaves 1, so the whole round in between is skipped.
    double over = d > 0 ? std::fmod(std::max(0.0, m_inner->getElapsed() - d), d) : 0.0;
    if (over < kTimeEpsilon) over = 0;  // rounding, not progress
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    if (!m_target) return;
    m_inner->step(static_cast<float>(over));
}

// --- Speed ---

Ref<Speed> Speed::create(Ref<ActionInterval> action, float speed) {
    auto s = makeRef<Speed>();
    if (!action) logLine("actions: speed of a null action");
    s->m_inner = std::move(action);
    s->m_speed = speed;
    return s;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void Speed::stop() {
    if (m_inner) m_inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // Only the child's clock is scaled: at speed 2 a frame of 0.1 seconds steps it by 0.2. A speed
    // of 0 keeps it from advancing.
    if (m_target && m_inner) m_inner->step(dt * m_speed);
}

// A null child counts as done, so the action ends after its first step.
bool Speed::isDone() const { return !m_inner || m_inner->isDone(); }

}  // namespace lumi
