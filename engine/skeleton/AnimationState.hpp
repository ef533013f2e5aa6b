#pragma once
// Plays animations on numbered tracks and poses a Skeleton with them.
//
// Each track has a current entry and a queue behind it (TrackEntry::next). Higher tracks are
// applied over lower ones. An entry replacing another cross-fades from it over its mix duration
// (per pair of animations, else the default mix; 0 = cut). While mixing, and on a cut, properties
// that only the outgoing entry keyed return to the pose beneath the track: the setup pose on track
// 0, the lower tracks' pose on others. Before its first key a timeline shows that pose too.
//
//   setAnimation(track, name, loop)        replace the track's entry now; drop its queue
//   addAnimation(track, name, loop, delay) queue after the last entry of the track. delay > 0:
//       start that many seconds after the previous entry started; delay <= 0: when the previous
//       one ends (its next loop end if it loops), less the mix duration, plus delay. On an empty
//       track it starts at once (after `delay` seconds if positive).
//   clearTrack(s)                          stop and forget entries; the pose stays as it is
//   getCurrent(track)                      the playing entry, with next() = its queued follow-up
//
// A non-looping entry stays current, holding its last frame, until something replaces it.
// Listener callbacks run after the state has changed (never in the middle of an update).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RefCounted.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "engine/skeleton/TrackEntry.hpp"

namespace lumi {

enum class TrackEvent : uint8_t {
    Start,     // became the current entry of its track
    Complete,  // reached the end of its animation (each loop, when looping)
    End,       // will not be applied again (replaced and mixed out, cleared)
};

class AnimationState {
public:
    static constexpr int kMaxTracks = 64;  // track numbers 0..63

    explicit AnimationState(Ref<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Null (logged) for an unknown animation or a track out of range.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    // One past the highest track number that has an entry.
    int trackCount() const;

    // Advances every track by dt seconds (times the time scale).
    void update(float dt);
    // Poses the skeleton's bones and slots (world transforms are left to the caller).
    void apply(Skeleton& skeleton);

    void setTimeScale(float scale) { m_timeScale = scale >= 0 ? scale : 0; }
    float getTimeScale() const { return m_timeScale; }
    void setDefaultMix(float seconds) { m_defaultMix = seconds > 0 ? seconds : 0; }
    float getDefaultMix() const { return m_defaultMix; }
    // Mix used when `to` replaces `from`; false if either is unknown.
    bool setMix(std::string_view from, std::string_view to, float seconds);
    float getMix(const Animation* from, const Animation* to) const;

    using Listener = std::function<void(TrackEntry& entry, TrackEvent event)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    struct Mix {
        const Animation* from;
        const Animation* to;
        float seconds;
    };
    struct PendingEvent {
        Ref<TrackEntry> entry;
        TrackEvent event;
    };

    TrackEntry* startEntry(int track, const Animation* animation, bool loop);
    void setCurrent(int track, Ref<TrackEntry> entry);
    void endChain(Ref<TrackEntry> entry);
    void advance(TrackEntry& entry, double delta);
    void queue(TrackEntry& entry, TrackEvent event);
    void drainEvents();
    bool validTrack(int track) const;

    void applyTrack(Skeleton& skeleton, TrackEntry& current);

    Ref<const SkeletonData> m_data;
    std::vector<Ref<TrackEntry>> m_tracks;
    std::vector<Mix> m_mixes;
    float m_timeScale = 1;
    float m_defaultMix = 0;
    Listener m_listener;
    std::vector<PendingEvent> m_events;
    bool m_draining = false;

    // Scratch for apply(), kept to avoid allocating every frame.
    std::vector<TrackEntry*> m_chain;
    std::vector<uint32_t> m_union;    // properties the track being applied keys
    std::vector<uint32_t> m_written;  // properties lower tracks wrote this frame
    std::vector<float> m_base;
    std::vector<const Attachment*> m_baseAttachments;
    std::vector<int> m_baseOrder;
};

}  // namespace lumi
