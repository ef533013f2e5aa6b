#pragma once
// ActionManager: runs the actions of all nodes, one step per frame (owned by the Scheduler).
// Actions are owned here; their nodes are not (a node's actions die with it). An action added during
// frame k, or between frames k and k+1, takes its first step in frame k+1; only active nodes' actions
// advance (a node that is not in the running scene, or is paused, keeps its actions waiting).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/RefCounted.hpp"

namespace lumi {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Refuses (null, log line) an action that is already running somewhere.
    Action* addAction(Ref<Action> action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);  // the first one
    void removeAllActionsByTag(int tag, const Node* target);
    // Stops (stop()) and drops every action of the node.
    void removeAllActionsFromTarget(const Node* target);
    // Drops them without stop(): for a node being destroyed, which its actions must not touch.
    void forgetTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getTotalActionCount() const;

    void update(float dt);

private:
    struct Slot;
    struct TargetActions;

    TargetActions* find(const Node* target) const;
    void removeSlot(TargetActions& entry, size_t index);
    void compact();

    std::vector<std::unique_ptr<TargetActions>> m_targets;  // in the order nodes first ran an action
    std::unordered_map<const Node*, TargetActions*> m_byTarget;
    uint64_t m_tick = 0;
    bool m_updating = false;
    bool m_dirty = false;
};

}  // namespace lumi
