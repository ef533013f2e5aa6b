#include "engine/core/Scheduler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Timing.hpp"

namespace lumi {

struct Scheduler::Timer {
    Node* target = nullptr;
    std::string key;
    Callback fn;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    uint64_t fired = 0;
    double elapsed = 0;         // since scheduling, then since the last due time
    uint64_t eligibleFrom = 0;  // first frame that counts
    bool dead = false;
};

struct Scheduler::UpdateEntry {
    Node* target = nullptr;
    int priority = 0;
    uint64_t eligibleFrom = 0;
    bool dead = false;
};

namespace {
double sanitizeSeconds(float s) { return std::isfinite(s) && s > 0 ? double(s) : 0.0; }
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::Timer* Scheduler::findTimer(const Node* target, std::string_view key) const {
    for (auto& t : m_timers)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Callback fn, Node* target, float interval, unsigned repeat, float delay,
                         std::string key) {
    LUMI_CHECK(fn, "scheduler", );
    if (findTimer(target, key)) return;  // still pending: its first due time stands
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = std::move(key);
    t->fn = std::move(fn);
    t->interval = sanitizeSeconds(interval);
    t->delay = sanitizeSeconds(delay);
    t->repeat = repeat;
    t->eligibleFrom = m_tick + 1;
    m_timers.push_back(std::move(t));
}

void Scheduler::unschedule(const Node* target, std::string_view key) {
    if (Timer* t = findTimer(target, key)) {
        t->dead = true;
        m_dirty = true;
        if (!m_updating) compact();
    }
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return findTimer(target, key) != nullptr;
}

size_t Scheduler::getTimerCount() const {
    return static_cast<size_t>(std::count_if(m_timers.begin(), m_timers.end(), [](auto& t) { return !t->dead; }));
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto& t : m_timers)
        if (t->target == target && !t->dead) {
            t->dead = true;
            m_dirty = true;
        }
    for (auto& u : m_updates)
        if (u.target == target && !u.dead) {
            u.dead = true;
            m_dirty = true;
        }
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : m_timers) t->dead = true;
    for (auto& u : m_updates) u.dead = true;
    m_dirty = true;
    m_actions.removeAllActions();
    if (!m_updating) compact();
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
    LUMI_CHECK(target, "scheduler", );
    for (auto& u : m_updates)
        if (u.target == target && !u.dead) return;
    UpdateEntry entry{target, priority, m_tick + 1, false};
    if (m_updating) {
        // Inserting now would shift entries under the running loop; the entry cannot run before the next
        // frame anyway. Appended and sorted at the end of the frame.
        m_updates.push_back(entry);
        m_dirty = true;
        return;
    }
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    m_updates.insert(at, entry);
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (auto& u : m_updates)
        if (u.target == target && !u.dead) {
            u.dead = true;
            m_dirty = true;
        }
    if (!m_updating) compact();
}

void Scheduler::compact() {
    if (!m_dirty) return;
    m_dirty = false;
    // Timers go to a local list first: destroying their callbacks may release nodes, whose destructors
    // call back in here.
    std::vector<std::unique_ptr<Timer>> kept, gone;
    kept.reserve(m_timers.size());
    for (auto& t : m_timers) (t->dead ? gone : kept).push_back(std::move(t));
    m_timers.swap(kept);
    std::erase_if(m_updates, [](const UpdateEntry& e) { return e.dead; });
    std::stable_sort(m_updates.begin(), m_updates.end(),
                     [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    gone.clear();
    kept.clear();
}

void Scheduler::update(float dt) {
    if (m_paused) return;
    const double step = std::isfinite(dt) && dt > 0 ? double(dt) : 0.0;
    ++m_tick;
    m_updating = true;

    // Timers, by index: callbacks may append (new ones wait for the next frame anyway).
    for (size_t i = 0; i < m_timers.size(); ++i) {
        Timer* t = m_timers[i].get();
        if (t->dead || t->eligibleFrom > m_tick) continue;
        if (t->target && !t->target->isActive()) continue;
        t->elapsed += step;
        // Without a delay the first firing waits one interval ("every 1 s" first fires after 1 s).
        double due = t->fired == 0 && t->delay > 0 ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;
        auto sinceLast = static_cast<float>(t->elapsed);
        t->elapsed -= due;
        if (t->interval <= 0) {
            t->elapsed = 0;
        } else if (t->elapsed >= t->interval) {
            t->elapsed = std::fmod(t->elapsed, t->interval);  // at most one firing per frame
        }
        bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
        ++t->fired;
        if (last) {
            t->dead = true;  // before the call, so the callback may schedule the same key afresh
            m_dirty = true;
        }
        Ref<Node> keepAlive(t->target);
        t->fn(sinceLast);
    }

    m_actions.update(dt);

    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry e = m_updates[i];
        if (e.dead || e.eligibleFrom > m_tick || !e.target->isActive()) continue;
        Ref<Node> keepAlive(e.target);
        e.target->update(dt);
    }

    m_updating = false;
    compact();
}

}  // namespace lumi
