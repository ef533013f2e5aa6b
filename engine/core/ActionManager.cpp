/*
 * Holds each node's actions as slots in a per-node entry and steps the eligible ones once per
 * update(). A removal takes the action out of its slot before any stop() runs, since stop() may
 * call back into the manager. While update() walks the slots, a removal only empties a slot and
 * sets m_dirty, so the walk's indexes stay valid; compact() drops the empty slots and entries
 * afterwards. m_managed marks an action as held here and is cleared on each way out.
 */
#include "engine/core/ActionManager.hpp"

#include <algorithm>

#include "engine/core/Action.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"

namespace lumi {

struct ActionManager::Slot {
    Ref<Action> action;  // null once removed (slots are only erased outside update)
    // With m_tick at 5, during that update or after it, a new action gets 6 and so waits for the
    // next update().
    uint64_t eligibleFrom = 0;
    // Decides whether a removal calls stop(): an action that never started gets none.
    bool started = false;
};

struct ActionManager::TargetActions {
    Node* target = nullptr;
    std::vector<Slot> slots;
    bool dead = false;  // the node is gone: never touch `target` again
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

// The returned pointer does not own the action; it is valid only as long as the slot or another
// Ref holds it.
Action* ActionManager::addAction(Ref<Action> action, Node* target) {
    LUMI_CHECK(action && target, "actions", nullptr);
    if (action->m_managed) {
        logLine("actions: an action that is already running was run again (ignored)");
        return nullptr;
    }
    TargetActions* entry = find(target);
    if (!entry) {
        // Each entry is its own allocation, so the raw pointers in m_byTarget and in update()
        // survive growth of m_targets.
        m_targets.push_back(std::make_unique<TargetActions>());
        entry = m_targets.back().get();
        entry->target = target;
        m_byTarget[target] = entry;
    }
    Action* raw = action.get();
    raw->m_managed = true;
    raw->setOriginalTarget(target);
    entry->slots.push_back({std::move(action), m_tick + 1, false});
    return raw;
}

void ActionManager::removeSlot(TargetActions& entry, size_t index) {
    Slot& slot = entry.slots[index];
    if (!slot.action) return;
    // The local Ref keeps the action alive through stop(), and the emptied slot makes a nested
    // removal of the same action find nothing.
    Ref<Action> action = std::move(slot.action);
    bool started = slot.started;
    if (!m_updating) {
        entry.slots.erase(entry.slots.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        m_dirty = true;
    }
    action->m_managed = false;
    if (started) action->stop();
    // `action` is released here, after the lists are consistent again.
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->m_managed) return;
    // Looks up by original target, because m_target is still null before the first step.
    TargetActions* entry = find(action->getOriginalTarget());
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i)
        if (entry->slots[i].action.get() == action) {
            removeSlot(*entry, i);
            return;
        }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i)
        if (entry->slots[i].action && entry->slots[i].action->getTag() == tag) {
            removeSlot(*entry, i);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    // Runs backwards, so that erasing slot i outside update() does not shift the slots still to be
    // checked.
    for (size_t i = entry->slots.size(); i-- > 0;) {
        if (i >= entry->slots.size()) continue;  // a stop() removed others
        if (entry->slots[i].action && entry->slots[i].action->getTag() == tag) removeSlot(*entry, i);
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    // Take them all out first, then stop them: a stop() may run or remove actions itself.
    std::vector<std::pair<Ref<Action>, bool>> taken;
    for (auto& slot : entry->slots)
        if (slot.action) taken.emplace_back(std::move(slot.action), slot.started);
    if (m_updating) {
        m_dirty = true;
    } else {
        entry->slots.clear();
    }
    for (auto& [action, started] : taken) {
        action->m_managed = false;
        if (started) action->stop();
    }
}

void ActionManager::forgetTarget(const Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    // The map entry goes at once: a new node may get the same address, and must not find the dead
    // entry.
    m_byTarget.erase(target);
    entry->dead = true;
    m_dirty = true;
    std::vector<Ref<Action>> taken;
    for (auto& slot : entry->slots)
        if (slot.action) taken.push_back(std::move(slot.action));
    // May free `entry`, so its actions have been moved out beforehand; they are released when
    // `taken` goes.
    if (!m_updating) compact();
    for (auto& action : taken) action->m_managed = false;
}

void ActionManager::removeAllActions() {
    std::vector<std::pair<Ref<Action>, bool>> taken;
    for (auto& entry : m_targets)
        for (auto& slot : entry->slots)
            if (slot.action) taken.emplace_back(std::move(slot.action), slot.started);
    m_dirty = true;
    if (!m_updating) compact();
    for (auto& [action, started] : taken) {
        action->m_managed = false;
        if (started) action->stop();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetActions* entry = find(target);
    if (!entry) return nullptr;
    for (auto& slot : entry->slots)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(
        std::count_if(entry->slots.begin(), entry->slots.end(), [](const Slot& s) { return bool(s.action); }));
}

size_t ActionManager::getTotalActionCount() const {
    size_t n = 0;
    for (auto& entry : m_targets)
        for (auto& slot : entry->slots) n += slot.action ? 1 : 0;
    return n;
}

void ActionManager::compact() {
    if (!m_dirty) return;
    m_dirty = false;
    std::vector<std::unique_ptr<TargetActions>> kept, gone;
    kept.reserve(m_targets.size());
    for (auto& entry : m_targets) {
        std::erase_if(entry->slots, [](const Slot& s) { return !s.action; });
        if (entry->dead || entry->slots.empty()) {
            // A dead entry left the map in forgetTarget(); its address may by now be the key of
            // another node's entry.
            if (!entry->dead) m_byTarget.erase(entry->target);
            gone.push_back(std::move(entry));
        } else {
            kept.push_back(std::move(entry));
        }
    }
    m_targets.swap(kept);
}

void ActionManager::update(float dt) {
    ++m_tick;
    m_updating = true;
    // Indexes, not iterators: actions may add nodes to m_targets or slots to the entry while this
    // runs.
    for (size_t i = 0; i < m_targets.size(); ++i) {
        TargetActions* entry = m_targets[i].get();
        if (entry->dead || !entry->target->isActive()) continue;
        Ref<Node> keepAlive(entry->target);  // an action may remove its node from the tree
        for (size_t j = 0; j < entry->slots.size() && !entry->dead; ++j) {
            if (!entry->slots[j].action || entry->slots[j].eligibleFrom > m_tick) continue;
            Ref<Action> action = entry->slots[j].action;
            // False when the action's own call removed it or its node was forgotten; then neither
            // step() nor isDone() may follow.
            auto stillHere = [&] { return !entry->dead && entry->slots[j].action == action; };
            if (!entry->slots[j].started) {
                // Set before the call, so that an action removed from inside its own
                // startWithTarget() still gets its stop().
                entry->slots[j].started = true;
                action->startWithTarget(entry->target);
                if (!stillHere()) continue;
            }
            action->step(dt);
            if (!stillHere()) continue;
            if (action->isDone()) removeSlot(*entry, j);
        }
    }
    m_updating = false;
    compact();
}

}  // namespace lumi
