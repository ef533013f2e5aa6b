#pragma once
// Actions that last a duration: move, scale, rotate, jump, fade, tint, delay, frame animation, progress.
//
// "To" actions go from the value the property has at their first step to the given one; "By" actions
// add the given change to it. Rotations are plain numbers of degrees (clockwise positive): a rotate-to
// of -360 from 0 makes one full turn, with no shortest-way wrapping. Move-by and jump-by add up with
// other moves of the same node running at the same time (and with setPosition calls made meanwhile);
// alone they end exactly on start + change.

#include <cstdint>
#include <functional>

#include "engine/core/Action.hpp"
#include "engine/core/Math.hpp"

namespace lumi {

class MoveBy : public ActionInterval {
public:
    static Ref<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    Vec2 m_start, m_end, m_lastSet;
    bool m_additive = true;  // follow other moves of the node (the "by" form only)
};

class MoveTo : public MoveBy {
public:
    static Ref<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_destination;
};

class JumpBy : public ActionInterval {
public:
    // `jumps` hops of `height` design units while travelling by `delta`.
    static Ref<JumpBy> create(float duration, Vec2 delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    float m_height = 0;
    unsigned m_jumps = 1;
    Vec2 m_start, m_lastSet;
    bool m_additive = true;
};

class JumpTo : public JumpBy {
public:
    static Ref<JumpTo> create(float duration, Vec2 position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_destination;
};

class ScaleTo : public ActionInterval {
public:
    static Ref<ScaleTo> create(float duration, float scale);
    static Ref<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 1, m_endY = 1;
    float m_startX = 1, m_startY = 1;
};

class ScaleBy : public ScaleTo {
public:
    // Multiplies the current scale.
    static Ref<ScaleBy> create(float duration, float factor);
    static Ref<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    float m_factorX = 1, m_factorY = 1;
};

class RotateTo : public ActionInterval {
public:
    static Ref<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_end = 0, m_start = 0;
};

class RotateBy : public RotateTo {
public:
    static Ref<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    float m_delta = 0;
};

class FadeTo : public ActionInterval {
public:
    static Ref<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_to = 255, m_from = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static Ref<FadeIn> create(float duration);
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static Ref<FadeOut> create(float duration);
};

class TintTo : public ActionInterval {
public:
    static Ref<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B m_to, m_from;
};

class TintBy : public ActionInterval {
public:
    static Ref<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_dr = 0, m_dg = 0, m_db = 0;
    Color3B m_from;
};

class DelayTime : public ActionInterval {
public:
    static Ref<DelayTime> create(float duration);
};

// Frame animation: frameCount frames of delayPerFrame seconds each, `loops` times over. The setter is
// called with the target and the frame index whenever the shown frame changes, starting with frame 0 at
// the first step; the last frame stays when it ends.
class Animate : public ActionInterval {
public:
    using FrameSetter = std::function<void(Node* target, unsigned frameIndex)>;
    static Ref<Animate> create(unsigned frameCount, float delayPerFrame, FrameSetter setter, unsigned loops = 1);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    unsigned getFrameCount() const { return m_frameCount; }

private:
    unsigned m_frameCount = 0;
    unsigned m_loops = 1;
    FrameSetter m_setter;
    long long m_shown = -1;
};

// Percentage of a ProgressTarget node (the bar meter), from -> to. ProgressTo starts from the current one.
class ProgressFromTo : public ActionInterval {
public:
    static Ref<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_from = 0, m_to = 0;
    bool m_fromCurrent = false;
};

class ProgressTo : public ProgressFromTo {
public:
    static Ref<ProgressTo> create(float duration, float toPercent);
};

}  // namespace lumi
