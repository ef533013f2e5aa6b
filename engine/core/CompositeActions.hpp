#pragma once
// Actions made of actions: sequence, spawn, repeat, repeat forever, speed.
//
// Sequence: children one after another; it lasts the sum of their durations and ends exactly then.
// Every child is started when the sequence reaches it and gets its final update(1) exactly once, so an
// instant child acts exactly once, also at the very end or in a run of zero-length children.
// Spawn: children together; it lasts the longest one; each child ends with update(1) once.
// Repeat: `times` runs of its child; each run starts the child afresh (a "to" child starts again from
// the current value); the last frame lands on the child's end state. Very large counts are fine.
// RepeatForever: restarts its child whenever it ends, carrying the time over; never done.
// Speed: runs its child faster or slower (factor 2 = twice as fast).
//
// Create them with braced lists or argument lists:  Sequence::create({a, b, c}), Sequence::create(a, b, c).
// Null children are skipped with a log line.

#include <concepts>
#include <cstdint>
#include <vector>

#include "engine/core/Action.hpp"

namespace lumi {

using ActionList = std::vector<Ref<FiniteTimeAction>>;

class Sequence : public ActionInterval {
public:
    static Ref<Sequence> create(ActionList actions);
    template <class... A>
    requires(sizeof...(A) >= 1 &&
             (std::convertible_to<A, Ref<FiniteTimeAction>> && ...)) static Ref<Sequence> create(A&&... actions) {
        return create(ActionList{Ref<FiniteTimeAction>(std::forward<A>(actions))...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t size() const { return m_children.size(); }

protected:
    void advanceTo(double elapsed) override;

private:
    struct Child {
        Ref<FiniteTimeAction> action;
        double start = 0, end = 0;
        uint8_t state = 0;  // 0 waiting, 1 running, 2 finished
    };
    std::vector<Child> m_children;
    double m_total = 0;
};

class Spawn : public ActionInterval {
public:
    static Ref<Spawn> create(ActionList actions);
    template <class... A>
    requires(sizeof...(A) >= 1 &&
             (std::convertible_to<A, Ref<FiniteTimeAction>> && ...)) static Ref<Spawn> create(A&&... actions) {
        return create(ActionList{Ref<FiniteTimeAction>(std::forward<A>(actions))...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    void advanceTo(double elapsed) override;

private:
    struct Child {
        Ref<FiniteTimeAction> action;
        double duration = 0;
        bool finished = false;
    };
    std::vector<Child> m_children;
    double m_total = 0;
};

class Repeat : public ActionInterval {
public:
    static Ref<Repeat> create(Ref<FiniteTimeAction> action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    unsigned getTimes() const { return m_times; }
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

protected:
    void advanceTo(double elapsed) override;

private:
    Ref<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    double m_innerDuration = 0;
    double m_total = 0;
    uint64_t m_completed = 0;
    bool m_innerRunning = false;
};

class RepeatForever : public Action {
public:
    static Ref<RepeatForever> create(Ref<ActionInterval> action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    Ref<ActionInterval> m_inner;
};

class Speed : public Action {
public:
    static Ref<Speed> create(Ref<ActionInterval> action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    Ref<ActionInterval> m_inner;
    float m_speed = 1;
};

}  // namespace lumi
