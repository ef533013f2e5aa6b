/*
 * Plays animations on numbered tracks and writes the mixed result into a skeleton's pose. Each
 * track holds a current entry with two chains: m_next leads to entries waiting to start,
 * m_mixingFrom to older ones fading out. update() moves time, starts queued entries and ends faded
 * ones; apply() then computes the pose, track by track in ascending order, each over what lower
 * tracks wrote. apply() marks finished mixes and the next update() removes them, so the two are
 * meant to alternate. Events are collected during changes and delivered afterwards, when the
 * tracks are consistent again.
 */
#include "engine/skeleton/AnimationState.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace lumi {
namespace {

// Entries being mixed out under one track are capped: rapid replacement must not pile them up.
constexpr int kMaxMixDepth = 6;

// Undoes propertyId(): the kind sits above bit 24 and the target below. Color (4) on slot 7 is
// 0x04000007, which splits back into 4 and 7.
TimelineKind kindOf(uint32_t property) { return static_cast<TimelineKind>(property >> 24); }
size_t targetOf(uint32_t property) { return property & 0xFFFFFFu; }

// Shortest signed turn from a to b, in (-180, 180].
float turn(float a, float b) {
    // fmod keeps the sign of the difference and gives less than one full turn, so one correction
    // is enough. From 350 to 10 the difference is -340, which becomes 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

// Continuous property values (up to 4 floats) read from and written to a pose.
void readValues(const Skeleton& sk, uint32_t prop, float* v) {
    size_t t = targetOf(prop);
    switch (kindOf(prop)) {
        case TimelineKind::Rotate:
            v[0] = sk.bones()[t].rotation;
            break;
        case TimelineKind::Translate:
            v[0] = sk.bones()[t].x, v[1] = sk.bones()[t].y;
            break;
        case TimelineKind::Scale:
            v[0] = sk.bones()[t].scaleX, v[1] = sk.bones()[t].scaleY;
            break;
        case TimelineKind::Shear:
            v[0] = sk.bones()[t].shearX, v[1] = sk.bones()[t].shearY;
            break;
        case TimelineKind::Color: {
            const Color4F& c = sk.slots()[t].color;
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            break;
        }
        default:
            break;
    }
}

// Same layout of `v` as readValues(), but taken from the shared skeleton data, so the current pose
// has no influence.
void setupValues(const Skeleton& sk, uint32_t prop, float* v) {
    size_t t = targetOf(prop);
    switch (kindOf(prop)) {
        case TimelineKind::Rotate:
            v[0] = sk.data().bones[t].rotation;
            break;
        case TimelineKind::Translate:
            v[0] = sk.data().bones[t].x, v[1] = sk.data().bones[t].y;
            break;
        case TimelineKind::Scale:
            v[0] = sk.data().bones[t].scaleX, v[1] = sk.data().bones[t].scaleY;
            break;
        case TimelineKind::Shear:
            v[0] = sk.data().bones[t].shearX, v[1] = sk.data().bones[t].shearY;
            break;
        case TimelineKind::Color: {
            const Color4F& c = sk.data().slots[t].color;
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            break;
        }
        default:
            break;
    }
}

// Moves a property a fraction w of the way towards v (rotation by the shorter turn).
void blendValues(Skeleton& sk, uint32_t prop, const float* v, float w) {
    size_t t = targetOf(prop);
    // At full weight the target is assigned directly, because cur + (to - cur) may miss it by a
    // rounding error.
    auto mix = [w](float& cur, float to) { cur = w >= 1 ? to : cur + (to - cur) * w; };
    switch (kindOf(prop)) {
        case TimelineKind::Rotate: {
            float& r = sk.bones()[t].rotation;
            // From 350 towards 10 at w = 0.5 this gives 350 + 20 * 0.5 = 360, not 180. At full
            // weight the angle is stored as given, so it does not drift by whole turns.
            r = w >= 1 ? v[0] : r + turn(r, v[0]) * w;
            break;
        }
        case TimelineKind::Translate:
            mix(sk.bones()[t].x, v[0]), mix(sk.bones()[t].y, v[1]);
            break;
        case TimelineKind::Scale:
            mix(sk.bones()[t].scaleX, v[0]), mix(sk.bones()[t].scaleY, v[1]);
            break;
        case TimelineKind::Shear:
            mix(sk.bones()[t].shearX, v[0]), mix(sk.bones()[t].shearY, v[1]);
            break;
        case TimelineKind::Color: {
            Color4F& c = sk.slots()[t].color;
            mix(c.r, v[0]), mix(c.g, v[1]), mix(c.b, v[2]), mix(c.a, v[3]);
            break;
        }
        default:
            break;
    }
}

// Keyed timeline values are offsets from (or factors of) the setup pose; colours are absolute.
void keyedToPose(const Skeleton& sk, uint32_t prop, float* v) {
    size_t t = targetOf(prop);
    // Must come before the bone lookup: for colours the target is a slot index and could lie
    // outside the bone list.
    if (kindOf(prop) == TimelineKind::Color) return;
    const BoneData& b = sk.data().bones[t];
    switch (kindOf(prop)) {
        case TimelineKind::Rotate:
            v[0] += b.rotation;
            break;
        case TimelineKind::Translate:
            v[0] += b.x, v[1] += b.y;
            break;
        case TimelineKind::Scale:
            v[0] *= b.scaleX, v[1] *= b.scaleY;
            break;
        case TimelineKind::Shear:
            v[0] += b.shearX, v[1] += b.shearY;
            break;
        default:
            break;
    }
}

float mixWeight(const TrackEntry& e) {
    // No mix duration means an immediate switch, and the test also keeps the division below away
    // from zero.
    if (e.mixDuration() <= 0) return 1;
    return std::clamp(e.mixTime() / e.mixDuration(), 0.0f, 1.0f);
}

// Unlinks a chain iteratively so long queues never recurse on destruction.
void dropQueue(Ref<TrackEntry>& head, Ref<TrackEntry> TrackEntry::*link) {
    while (head) {
        // The link is moved out before `head` lets go of its entry, so an entry destroyed here no
        // longer owns the rest of the chain. One held elsewhere survives, cut off from it.
        Ref<TrackEntry> rest = std::move((*head).*link);
        head = std::move(rest);
    }
}

}  // namespace

// Maps the growing track time onto the animation. At track time 2.5 with duration 1, a looping
// entry is at 0.5 and a non-looping one holds its end at 1. An empty duration gives 0, which also
// avoids fmod by zero.
float TrackEntry::animationTime() const {
    double d = m_animation->duration;
    if (d <= 0) return 0;
    if (m_loop) return static_cast<float>(std::fmod(m_trackTime, d));
    return static_cast<float>(std::min(m_trackTime, d));
}

AnimationState::AnimationState(Ref<const SkeletonData> data) : m_data(std::move(data)) {}

AnimationState::~AnimationState() {
    m_listener = nullptr;
    for (auto& t : m_tracks) {
        if (!t) continue;
        // The queue goes first, since the next call releases the current entry through which it is
        // reached. No End events are queued here.
        dropQueue(t->m_next, &TrackEntry::m_next);
        dropQueue(t, &TrackEntry::m_mixingFrom);
    }
}

bool AnimationState::validTrack(int track) const { return track >= 0 && track < kMaxTracks; }

// One more than the highest occupied index, so gaps count: with only tracks 0 and 3 in use the
// result is 4.
int AnimationState::trackCount() const {
    for (int i = static_cast<int>(m_tracks.size()); i > 0; --i)
        if (m_tracks[static_cast<size_t>(i - 1)]) return i;
    return 0;
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
    return m_tracks[static_cast<size_t>(track)].get();
}

bool AnimationState::setMix(std::string_view from, std::string_view to, float seconds) {
    const Animation* a = m_data->findAnimation(from);
    const Animation* b = m_data->findAnimation(to);
    if (!a || !b) {
        logLine("skeleton: %s: no mix between unknown animations '%.*s' and '%.*s'", m_data->name.c_str(),
                static_cast<int>(from.size()), from.data(), static_cast<int>(to.size()), to.data());
        return false;
    }
    // Negative values and NaN both fail the comparison and become 0.
    seconds = seconds > 0 ? seconds : 0;
    // Pairs have a direction: a mix from a to b says nothing about b to a. Setting a pair again
    // replaces its time, so each pair is stored once.
    for (auto& m : m_mixes)
        if (m.from == a && m.to == b) {
            m.seconds = seconds;
            return true;
        }
    m_mixes.push_back({a, b, seconds});
    return true;
}

float AnimationState::getMix(const Animation* from, const Animation* to) const {
    for (const auto& m : m_mixes)
        if (m.from == from && m.to == to) return m.seconds;
    return m_defaultMix;
}

void AnimationState::queue(TrackEntry& entry, TrackEvent event) {
    // The event holds a reference, so the entry stays alive until the listener has seen it, even
    // if its track has dropped it. Without a listener nothing is recorded.
    if (m_listener) m_events.push_back({Ref<TrackEntry>(&entry), event});
}

void AnimationState::drainEvents() {
    if (m_draining) return;  // an outer drain picks up what a listener queues
    m_draining = true;
    for (size_t i = 0; i < m_events.size(); ++i) {
        // Copied, and the loop uses an index, because a listener may start animations that append
        // to m_events and move its storage.
        PendingEvent ev = m_events[i];
        // Checked for every event, since a listener may be removed while events are being
        // delivered.
        if (m_listener) m_listener(*ev.entry, ev.event);
    }
    m_events.clear();
    m_draining = false;
}

// Overwrites the slot without ending what was there. Callers must first hand the old entry to the
// new one's mixing chain or queue its End event.
void AnimationState::setCurrent(int track, Ref<TrackEntry> entry) {
    if (static_cast<size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(track) + 1);
    queue(*entry, TrackEvent::Start);
    m_tracks[static_cast<size_t>(track)] = std::move(entry);
}

// Ends an entry and everything it was mixing from, newest first. Delivery is left to the caller,
// who must finish changing the tracks before draining.
void AnimationState::endChain(Ref<TrackEntry> entry) {
    dropQueue(entry->m_next, &TrackEntry::m_next);  // queued entries never started: no events
    for (TrackEntry* e = entry.get(); e; e = e->m_mixingFrom.get()) queue(*e, TrackEvent::End);
    dropQueue(entry, &TrackEntry::m_mixingFrom);
}

TrackEntry* AnimationState::startEntry(int track, const Animation* animation, bool loop) {
    auto entry = makeRef<TrackEntry>(animation, track, loop);
    // A second reference keeps the old entry alive while its chains are taken apart and its slot
    // is overwritten.
    Ref<TrackEntry> current = getCurrent(track) ? m_tracks[static_cast<size_t>(track)] : nullptr;
    if (current) {
        // Starting an animation directly discards whatever was queued behind the old one.
        dropQueue(current->m_next, &TrackEntry::m_next);
        if (!current->m_updated) {
            // Never shown: replace it outright and keep mixing from whatever it was mixing from.
            entry->m_mixingFrom = std::move(current->m_mixingFrom);
            // The mix time is looked up for the pair that is really seen. If A is showing and B
            // then C are set before the next update, C mixes from A.
            if (entry->m_mixingFrom) entry->m_mixDuration = getMix(&entry->m_mixingFrom->animation(), animation);
            queue(*current, TrackEvent::End);
        } else {
            entry->m_mixDuration = getMix(&current->animation(), animation);
            entry->m_mixingFrom = current;
        }
    }
    setCurrent(track, entry);
    drainEvents();
    return entry->refCount() > 1 ? entry.get() : nullptr;  // a listener may have replaced it already
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = m_data->findAnimation(name);
    if (!validTrack(track) || !animation) {
        logLine("skeleton: %s: cannot set animation '%.*s' on track %d", m_data->name.c_str(),
                static_cast<int>(name.size()), name.data(), track);
        return nullptr;
    }
    return startEntry(track, animation, loop);
}

// Appends to the end of the track's queue. A positive delay is the previous entry's track time at
// which this one starts; zero or less counts back from where that entry ends, less the mix time.
TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* animation = m_data->findAnimation(name);
    if (!validTrack(track) || !animation || !std::isfinite(delay)) {
        logLine("skeleton: %s: cannot queue animation '%.*s' on track %d", m_data->name.c_str(),
                static_cast<int>(name.size()), name.data(), track);
        return nullptr;
    }
    TrackEntry* last = getCurrent(track);
    if (!last) {
        // With nothing to wait behind, the entry becomes current at once and its Start event goes
        // out now; the delay then holds back its playback in update().
        TrackEntry* entry = startEntry(track, animation, loop);
        if (entry) entry->m_delay = delay > 0 ? delay : 0;
        return entry;
    }
    while (last->m_next) last = last->m_next.get();
    auto entry = makeRef<TrackEntry>(animation, track, loop);
    entry->m_mixDuration = getMix(&last->animation(), animation);
    if (delay <= 0) {
        double d = last->duration();
        double end = last->m_trackTime;
        // A looping entry ends at its next loop boundary: duration 2 at track time 2.5 gives 2 *
        // (1 + 1) = 4. A non-looping one ends at its duration, or now if it is already past it.
        if (d > 0)
            end = last->m_loop ? d * (std::floor(last->m_trackTime / d) + 1) : std::max(d, last->m_trackTime);
        // With an end of 4, a mix of 0.2 and a delay of 0 the start is 3.8, so the mix finishes
        // just as the loop does. It is never below 0.
        delay = static_cast<float>(std::max(0.0, end - entry->m_mixDuration + delay));
    }
    entry->m_delay = delay;
    last->m_next = entry;
    return entry.get();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size() || !m_tracks[static_cast<size_t>(track)])
        return;
    // The slot is emptied before any event goes out, so a listener that starts an animation on
    // this track finds it free.
    Ref<TrackEntry> current = std::move(m_tracks[static_cast<size_t>(track)]);
    endChain(std::move(current));
    drainEvents();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i]) endChain(std::move(m_tracks[i]));
    // Must come before the drain, or animations started by a listener would be cleared along with
    // the old ones.
    m_tracks.clear();
    drainEvents();
}

void AnimationState::advance(TrackEntry& e, double delta) {
    double before = e.m_trackTime;
    e.m_trackTime += delta;
    double d = e.duration();
    bool completed;
    // A loop completes when the step crosses a multiple of the duration. With duration 1, going
    // from 0.9 to 2.1 crosses two but queues one event.
    if (e.m_loop && d > 0)
        completed = std::floor(before / d) < std::floor(e.m_trackTime / d);
    else
        completed = !e.m_completed && e.m_trackTime >= d;
    if (completed) {
        e.m_completed = true;
        queue(e, TrackEvent::Complete);
    }
}

void AnimationState::update(float dt) {
    // Time does not run backwards through `dt`: negative, NaN and infinite steps count as 0.
    // Queued takeovers and clean-up still run then.
    double delta = (std::isfinite(dt) && dt > 0) ? static_cast<double>(dt) * m_timeScale : 0.0;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        // A counted copy, because the slot may be given to a queued entry further down while this
        // one is still in use.
        Ref<TrackEntry> cur = m_tracks[i];
        if (!cur) continue;
        // Drop what finished mixing out at the last apply.
        for (TrackEntry* e = cur.get(); e->m_mixingFrom; e = e->m_mixingFrom.get()) {
            // Once an entry covers the pose fully, everything beneath it is invisible and can end.
            // The chain is cut at that point, so there is nothing further to walk.
            if (e->m_mixDone) {
                endChain(std::move(e->m_mixingFrom));
                break;
            }
        }
        double d = delta * cur->m_timeScale;
        if (cur->m_delay > 0) {
            cur->m_delay -= static_cast<float>(d);
            // A waiting entry does not advance and stays marked as never updated, so
            // setAnimation() would replace it without a mix.
            if (cur->m_delay > 0) continue;
            // The part of the step beyond the delay is not lost: a delay of 0.1 and a step of 0.25
            // leave 0.15 to play.
            d = -static_cast<double>(cur->m_delay);
            cur->m_delay = 0;
        }
        advance(*cur, d);
        cur->m_updated = true;
        for (TrackEntry* e = cur.get(); e->m_mixingFrom; e = e->m_mixingFrom.get()) {
            // Mix time follows the state's clock, not the entry's own time scale, so a slowed
            // animation still fades in over the set time. The entries beneath keep playing at
            // their own speed and can still complete.
            e->m_mixTime += static_cast<float>(delta);
            advance(*e->m_mixingFrom, delta * e->m_mixingFrom->m_timeScale);
        }
        // Queued entries whose start time has come take over, carrying the time left in this step.
        while (cur->m_next && cur->m_trackTime >= cur->m_next->m_delay) {
            Ref<TrackEntry> next = std::move(cur->m_next);
            // Converts the overshoot back to the state's clock. At time scale 2, track time 2.1
            // and a start at 2.0 give 0.05, which is scaled again by the next entry's own speed
            // below. A stopped entry has no overshoot to convert.
            double over = cur->m_timeScale > 0 ? (cur->m_trackTime - next->m_delay) / cur->m_timeScale : 0.0;
            next->m_delay = 0;
            // Linked before setCurrent() overwrites the slot, so the outgoing entry stays owned by
            // the new one.
            next->m_mixingFrom = cur;
            next->m_mixTime = static_cast<float>(over);
            setCurrent(static_cast<int>(i), next);
            advance(*next, over * next->m_timeScale);
            next->m_updated = true;
            // The loop then checks the new entry's own queue, so several short entries can pass
            // within one long step.
            cur = std::move(next);
        }
        // Cap the chain of entries being mixed out.
        int depth = 0;
        for (TrackEntry* e = cur.get(); e->m_mixingFrom; e = e->m_mixingFrom.get()) {
            // Five entries stay beneath the current one; the sixth and all older ones end
            // together.
            if (++depth >= kMaxMixDepth) {
                endChain(std::move(e->m_mixingFrom));
                break;
            }
        }
    }
    // Delivered after the loop, so listeners can change tracks without disturbing the walk over
    // them.
    drainEvents();
}

void AnimationState::apply(Skeleton& skeleton) {
    // Timeline targets are bare indices into bones and slots, so they fit only a skeleton built
    // from the same data.
    if (skeleton.dataRef().get() != m_data.get()) {
        logLine("skeleton: %s: animation state applied to a skeleton of other data", m_data->name.c_str());
        return;
    }
    m_written.clear();
    for (auto& track : m_tracks) {
        // A track still waiting out its delay writes nothing and leaves lower tracks visible.
        if (!track || track->m_delay > 0) continue;
        applyTrack(skeleton, *track);
    }
}

void AnimationState::applyTrack(Skeleton& sk, TrackEntry& current) {
    // Oldest entry first.
    m_chain.clear();
    for (TrackEntry* e = &current; e; e = e->m_mixingFrom.get()) m_chain.push_back(e);
    std::reverse(m_chain.begin(), m_chain.end());

    // Every property any entry of the chain keys, and the pose beneath it: what lower tracks wrote
    // this frame, else the setup pose.
    m_union.clear();
    for (TrackEntry* e : m_chain) {
        const auto& p = e->animation().properties;
        // Each list is already sorted, so merging keeps m_union sorted. The unique() and binary
        // searches below depend on that.
        size_t mid = m_union.size();
        m_union.insert(m_union.end(), p.begin(), p.end());
        std::inplace_merge(m_union.begin(), m_union.begin() + static_cast<std::ptrdiff_t>(mid), m_union.end());
    }
    m_union.erase(std::unique(m_union.begin(), m_union.end()), m_union.end());
    // Four floats for every property, the size of a colour, so property i starts at i * 4 whatever
    // its kind.
    m_base.assign(m_union.size() * 4, 0.0f);
    m_baseAttachments.assign(m_union.size(), nullptr);
    for (size_t i = 0; i < m_union.size(); ++i) {
        uint32_t prop = m_union[i];
        // m_written holds what lower tracks set during this apply(). Other properties still carry
        // last frame's values, so their base has to come from the setup pose.
        bool below = std::binary_search(m_written.begin(), m_written.end(), prop);
        size_t t = targetOf(prop);
        switch (kindOf(prop)) {
            case TimelineKind::Attachment:
                m_baseAttachments[i] = below ? sk.slots()[t].attachment : sk.setupAttachment(static_cast<int>(t));
                break;
            case TimelineKind::DrawOrder:
                if (below)
                    m_baseOrder = sk.drawOrder();
                else {
                    m_baseOrder.resize(sk.slots().size());
                    for (size_t s = 0; s < m_baseOrder.size(); ++s) m_baseOrder[s] = static_cast<int>(s);
                }
                break;
            default:
                if (below)
                    readValues(sk, prop, &m_base[i * 4]);
                else
                    setupValues(sk, prop, &m_base[i * 4]);
        }
    }
    auto baseIndex = [this](uint32_t prop) {
        // Valid just for properties in m_union, where the lower bound is an exact hit. Every
        // timeline of the chain qualifies through its animation's property list.
        return static_cast<size_t>(std::lower_bound(m_union.begin(), m_union.end(), prop) - m_union.begin());
    };
    auto toBase = [&](size_t i, float w) {
        uint32_t prop = m_union[i];
        size_t t = targetOf(prop);
        switch (kindOf(prop)) {
            case TimelineKind::Attachment:
                // Attachments and draw order cannot be blended, so they switch as soon as the
                // weight is above 0.
                if (w > 0) sk.slots()[t].attachment = m_baseAttachments[i];
                break;
            case TimelineKind::DrawOrder:
                if (w > 0) sk.drawOrder() = m_baseOrder;
                break;
            default:
                blendValues(sk, prop, &m_base[i * 4], w);
        }
    };
    // Starts from the base, so nothing of the previous frame's mix remains in these properties.
    // All bases must have been read before this overwrites the pose.
    for (size_t i = 0; i < m_union.size(); ++i) toBase(i, 1);

    for (size_t k = 0; k < m_chain.size(); ++k) {
        TrackEntry& e = *m_chain[k];
        const Animation& anim = e.animation();
        // The oldest entry is shown fully; each later one fades in over it.
        float w = k == 0 ? 1.0f : mixWeight(e);
        float time = e.animationTime();
        for (const CurveTimeline& tl : anim.curves) {
            uint32_t prop = propertyId(tl.kind, tl.target);
            float v[4];
            if (tl.sample(time, v))
                keyedToPose(sk, prop, v);
            else
                std::copy_n(&m_base[baseIndex(prop) * 4], 4, v);
            // With 20 degrees left by the entries beneath, a setup rotation of 10 and a keyed
            // offset of 30, the target is 40; at w = 0.25 the bone ends up at 25.
            blendValues(sk, prop, v, w);
        }
        if (w > 0) {
            for (const AttachmentTimeline& tl : anim.attachments) {
                int key = tl.keyAt(time);
                Slot& slot = sk.slots()[static_cast<size_t>(tl.slot)];
                if (key < 0)
                    slot.attachment = m_baseAttachments[baseIndex(propertyId(TimelineKind::Attachment, tl.slot))];
                else
                    slot.attachment = sk.getAttachment(tl.slot, tl.names[static_cast<size_t>(key)]);
            }
            for (const DrawOrderTimeline& tl : anim.drawOrder) {
                int key = tl.keyAt(time);
                // For key -1 this wraps to a huge number, so both uses below test `key` first.
                const size_t at = static_cast<size_t>(key);
                // The size test lets `toSetup` be shorter than the key list; a missing flag counts
                // as false.
                if (key >= 0 && at < tl.toSetup.size() && tl.toSetup[at]) {
                    std::vector<int>& order = sk.drawOrder();
                    order.resize(sk.slots().size());
                    for (size_t s = 0; s < order.size(); ++s) order[s] = static_cast<int>(s);
                } else if (key < 0 || tl.orders[at].empty()) {
                    sk.drawOrder() = m_baseOrder;
                } else {
                    sk.drawOrder() = tl.orders[at];
                }
            }
        }
        if (k > 0) {
            // What only the entries beneath keyed goes back to the pose beneath the track.
            for (size_t i = 0; i < m_union.size(); ++i)
                if (!anim.keys(m_union[i])) toBase(i, w);
            // At full weight this entry has replaced every property of the chain. It is just
            // marked here, as m_chain holds plain pointers that must stay valid; update() does the
            // removal.
            if (w >= 1) m_chain[k]->m_mixDone = true;
        }
    }
    // Later tracks mix over what this one wrote.
    size_t mid = m_written.size();
    // Merged and made unique again, because the next track looks properties up here by binary
    // search.
    m_written.insert(m_written.end(), m_union.begin(), m_union.end());
    std::inplace_merge(m_written.begin(), m_written.begin() + static_cast<std::ptrdiff_t>(mid), m_written.end());
    m_written.erase(std::unique(m_written.begin(), m_written.end()), m_written.end());
}

}  // namespace lumi
