#pragma once
// Scheduler: the director's timers, per-frame update callbacks and action manager, advanced once per
// frame by Director::mainLoop. Nodes reach it through their schedule/runAction members.
//
// Firing rule (simulated clock, see Timing.hpp). A timer scheduled during frame k (or between frames
// k and k+1) starts counting in frame k+1. Each frame in which its node is active adds that frame's dt
// to the timer's elapsed time (double precision); it fires in that frame once the elapsed time reaches
// its delay (minus kTimeEpsilon). At 1/60 s per frame, a one-shot of 1.0 s scheduled in frame k fires in
// frame k+60, one of 0.5 s in frame k+30 and one of 0 s in frame k+1. A repeating timer first fires after
// its delay, or after one interval when it has no delay, then each `interval` after its previous due time
// (interval 0: every frame), at most once per frame.
// Re-scheduling a key that is still pending is ignored: the first due time (and callback) stand.
//
// Order inside one frame: timers (in the order they were scheduled), then actions (by node, in the
// order nodes first ran one), then update callbacks (by priority, then order). A callback may add,
// remove or destroy anything; the node whose callback runs is retained until it returns.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ActionManager.hpp"

namespace lumi {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `target` may be null for timers that belong to no node (they never pause with a node).
    void schedule(Callback fn, Node* target, float interval, unsigned repeat, float delay, std::string key);
    void scheduleOnce(Callback fn, Node* target, float delay, std::string key) {
        schedule(std::move(fn), target, 0, 0, delay, std::move(key));
    }
    void unschedule(const Node* target, std::string_view key);
    bool isScheduled(const Node* target, std::string_view key) const;
    // Timers and the update callback of one node.
    void unscheduleAllForTarget(const Node* target);
    // Everything (timers, updates, actions): a clean slate.
    void unscheduleAll();

    // target->update(dt) every frame; lower priority values run first.
    void scheduleUpdate(Node* target, int priority = 0);
    void unscheduleUpdate(const Node* target);

    // Nothing advances while paused (the app is in the background).
    void pauseAll() { m_paused = true; }
    void resumeAll() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    // One frame of dt seconds.
    void update(float dt);
    uint64_t getFrameIndex() const { return m_tick; }
    size_t getTimerCount() const;

    ActionManager& getActionManager() { return m_actions; }

private:
    struct Timer;
    struct UpdateEntry;

    Timer* findTimer(const Node* target, std::string_view key) const;
    void compact();

    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<UpdateEntry> m_updates;
    ActionManager m_actions;
    uint64_t m_tick = 0;  // frames advanced so far
    bool m_paused = false;
    bool m_updating = false;
    bool m_dirty = false;
};

}  // namespace lumi
