#pragma once
// Actions: timed changes that a node runs (node->runAction). The base classes live here; the concrete
// actions are in IntervalActions.hpp, InstantActions.hpp, CompositeActions.hpp and EaseActions.hpp
// (Actions.hpp includes them all).
//
// Life of an action run by a node:
//   - runAction() registers it; it takes its first step in the next frame, with that frame's dt.
//   - startWithTarget() runs just before that first step, so a "to" action starts from the value the
//     property has then (even while another action is changing it).
//   - step(dt) once per frame; an interval action turns its elapsed time into update(t), t in [0, 1].
//     It ends in the first frame where the elapsed time reaches its duration (see Timing.hpp): that
//     frame runs update(1) exactly, so the end state is exact.
//   - stop() when it ends or is stopped early; then it is released.
// Composite actions (sequence, spawn, repeat) drive their children through startWithTarget /
// update / stop in the same way.

#include "engine/core/RefCounted.hpp"

namespace lumi {

class Node;

class Action : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Ends the action; it lets go of its target.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // One frame of dt seconds.
    virtual void step(float dt) { (void)dt; }
    // Progress t: 0 at the start, 1 at the end (eases may overshoot in between).
    virtual void update(float t) { (void)t; }

    // The node it acts on while running (null before its start and after its stop).
    Node* getTarget() const { return m_target; }
    // The node that ran it; kept after stop.
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;

private:
    friend class ActionManager;
    int m_tag = kInvalidTag;
    bool m_managed = false;  // registered with the action manager
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds < 0 ? 0 : seconds; }

protected:
    FiniteTimeAction() = default;

private:
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    // Fails (returns false) only for a duration that is not a finite number.
    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    double getElapsed() const { return m_elapsed; }
    bool isFirstTick() const { return m_firstTick; }

protected:
    ActionInterval() = default;

    // Brings the action to `elapsed` seconds after its start. The default calls update() with the
    // progress; composites override it to keep double precision over long runs.
    virtual void advanceTo(double elapsed);
    // Progress for `elapsed` seconds: 1 from (duration - kTimeEpsilon) on.
    float progressAt(double elapsed) const;

private:
    double m_elapsed = 0;
    bool m_firstTick = true;
};

// Acts once, in its first step (or when a sequence reaches it): subclasses act in update().
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    ActionInstant() = default;

private:
    bool m_done = false;
};

}  // namespace lumi
