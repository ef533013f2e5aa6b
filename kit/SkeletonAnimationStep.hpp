#pragma once
// What SetAnimation and AddAnimation share: a sequence step that names a skeleton, an animation, its loop
// flag and its track, created and cloned the same way. Each step says in update() what it does with them.
//
// The skeleton and the name are only referenced: pass a skeleton of the same scene and a string literal.

#include <cstdint>

#include "engine/core/Action.hpp"
#include "engine/core/Log.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"

template <typename Step>
class SkeletonAnimationStep : public lumi::ActionInstant {
public:
    static lumi::Ref<Step> create(lumi::SkeletonAnimation* skeleton, const char* name, bool loop, int32_t track) {
        lumi::Ref<Step> action = lumi::makeRef<Step>();
        action->m_skeleton = skeleton;
        action->m_name = name;
        action->m_loop = loop;
        action->m_track = track;
        return action;
    }

    lumi::Ref<Step> clone() const {
        lumi::Ref<Step> copy = create(m_skeleton, m_name, m_loop, m_track);
        copy->setTag(getTag());
        return copy;
    }

    lumi::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    const char* getAnimationName() const { return m_name; }
    bool getLoop() const { return m_loop; }
    int32_t getTrack() const { return m_track; }

protected:
    // False, with a log line naming the step, when there is nothing to animate.
    bool canRun(const char* stepName) const {
        if (m_skeleton && m_name) return true;
        lumi::logLine("%s: no skeleton or animation name", stepName);
        return false;
    }

    lumi::SkeletonAnimation* m_skeleton = nullptr;
    const char* m_name = nullptr;
    bool m_loop = false;
    int32_t m_track = 0;
};
