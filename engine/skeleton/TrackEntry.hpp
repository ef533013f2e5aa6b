#pragma once
// One animation played on a track of an AnimationState: the current one, one being mixed out, or
// one queued behind another (`next`). Owned by the state; pointers handed out stay valid until the
// entry ends (replaced and mixed out, cleared, or its state destroyed).

#include <string>

#include "engine/core/RefCounted.hpp"
#include "engine/skeleton/Animation.hpp"

namespace lumi {

class TrackEntry : public RefCounted {
public:
    TrackEntry(const Animation* animation, int track, bool loop)
        : m_animation(animation), m_track(track), m_loop(loop) {}

    const Animation& animation() const { return *m_animation; }
    const std::string& animationName() const { return m_animation->name; }
    int trackIndex() const { return m_track; }
    bool isLooping() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

    // Seconds this entry has played (its own time scale applied); 0 while queued or delayed.
    float trackTime() const { return static_cast<float>(m_trackTime); }
    // Time into the animation: wraps when looping, holds at the end otherwise.
    float animationTime() const;
    float duration() const { return m_animation->duration; }
    // True once it has played to its end at least once.
    bool isComplete() const { return m_completed; }

    // For a queued entry: the previous entry's track time at which this one starts. For the
    // current entry: seconds still to wait before it plays.
    float delay() const { return m_delay; }

    // Cross-fade from the entry it replaced, in seconds (0: cut).
    float mixDuration() const { return m_mixDuration; }
    void setMixDuration(float seconds) { m_mixDuration = seconds > 0 ? seconds : 0; }
    float mixTime() const { return m_mixTime; }

    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale >= 0 ? scale : 0; }

    // The entry queued to follow this one, or null.
    TrackEntry* next() const { return m_next.get(); }
    bool hasNext() const { return static_cast<bool>(m_next); }
    // The entry being mixed out under this one, or null.
    TrackEntry* mixingFrom() const { return m_mixingFrom.get(); }

private:
    friend class AnimationState;

    const Animation* m_animation;
    int m_track;
    bool m_loop;
    bool m_completed = false;
    bool m_updated = false;  // has been through an update as the current entry
    bool m_mixDone = false;  // has been applied at full weight over the entry it replaced
    double m_trackTime = 0;  // double: idle entries run for hours
    float m_delay = 0;
    float m_mixDuration = 0, m_mixTime = 0;
    float m_timeScale = 1;
    Ref<TrackEntry> m_next;
    Ref<TrackEntry> m_mixingFrom;
};

}  // namespace lumi
