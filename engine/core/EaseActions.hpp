/*
 * Pairs free curve functions with action classes that apply them to another action. ActionEase
 * holds the wrapped action and does the forwarding, and a subclass supplies just the curve through
 * ease(). Objects come from the static create functions, which wrap the action before returning.
 * The curves expect progress in [0, 1], and the actions with a rate or period keep it unchanged
 * after creation.
 */
#pragma once
// Easing wrappers: an ease runs its inner interval action with a reshaped progress, ease(t), over the
// same duration. The curves are the standard Penner ones (lumi::easing below, usable on their own);
// every curve maps 0 to 0 and 1 to 1 exactly, so eased actions end exactly on their end state.

#include "engine/core/Action.hpp"

namespace lumi {

namespace easing {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
// The back curves leave [0, 1] on the way, by about 0.1: backIn below 0, backOut above 1,
// backInOut on both sides.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
// The period is a length of progress: at 0.3, elasticOut swings once per 0.3 of the action, while
// elasticInOut, which doubles t, swings once per 0.15. Zero or less is treated as 0.3.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float rateIn(float t, float rate);   // t^rate
float rateOut(float t, float rate);  // t^(1/rate)
// Uses t^rate on the first half and its mirror on the second, meeting at 0.5.
float rateInOut(float t, float rate);
}  // namespace easing

// To add an ease, derive from this, call initWithAction in create and override ease(); start, stop
// and update need no override.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // A borrowed pointer that the ease keeps alive. It is null if create was given a null action.
    ActionInterval* getInnerAction() const { return m_inner.get(); }

    // The reshaped progress.
    virtual float ease(float t) const = 0;

protected:
    // Takes over the inner action and copies its duration. Returns false on null, leaving an ease
    // of zero duration.
    bool initWithAction(Ref<ActionInterval> inner);

private:
    // Private, so subclasses can set it just through initWithAction, which keeps the duration in
    // step with it.
    Ref<ActionInterval> m_inner;
};

class EaseSineIn : public ActionEase {
public:
    static Ref<EaseSineIn> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static Ref<EaseSineOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static Ref<EaseSineInOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

// Almost still at first: half-way through the time, the inner action is at about 3%.
class EaseExponentialIn : public ActionEase {
public:
    static Ref<EaseExponentialIn> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
public:
    static Ref<EaseExponentialOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseExponentialInOut : public ActionEase {
public:
    static Ref<EaseExponentialInOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseBackIn : public ActionEase {
public:
    static Ref<EaseBackIn> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static Ref<EaseBackOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
public:
    static Ref<EaseBackInOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

// Small bounces first, the big one last; EaseBounceOut is the same motion reversed.
class EaseBounceIn : public ActionEase {
public:
    static Ref<EaseBounceIn> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
public:
    static Ref<EaseBounceOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

class EaseBounceInOut : public ActionEase {
public:
    static Ref<EaseBounceInOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
};

// Eases with a parameter: the power for EaseIn/Out/InOut, the period for the elastic ones.
class EaseIn : public ActionEase {
public:
    static Ref<EaseIn> create(Ref<ActionInterval> action, float rate = 2.0f);
    float ease(float t) const override;
    float getRate() const { return m_rate; }

private:
    // Rates above 1 start slowly, 1 is linear, and rates between 0 and 1 start fast. The default 2
    // puts the inner action at a quarter at half time.
    float m_rate = 2.0f;
};

class EaseOut : public ActionEase {
public:
    static Ref<EaseOut> create(Ref<ActionInterval> action, float rate = 2.0f);
    float ease(float t) const override;
    float getRate() const { return m_rate; }

private:
    // Used as 1/rate, so a rate above 1 starts fast and slows down; it must not be 0.
    float m_rate = 2.0f;
};

class EaseInOut : public ActionEase {
public:
    static Ref<EaseInOut> create(Ref<ActionInterval> action, float rate = 2.0f);
    float ease(float t) const override;
    float getRate() const { return m_rate; }

private:
    // Applied to each half separately, so half time gives half progress whatever positive rate is
    // set.
    float m_rate = 2.0f;
};

class EaseElasticIn : public ActionEase {
public:
    static Ref<EaseElasticIn> create(Ref<ActionInterval> action, float period = 0.3f);
    float ease(float t) const override;
    float getPeriod() const { return m_period; }

private:
    // Stored as given: the fallback for zero or less is applied inside the curve, so getPeriod
    // still returns the original value.
    float m_period = 0.3f;
};

class EaseElasticOut : public ActionEase {
public:
    static Ref<EaseElasticOut> create(Ref<ActionInterval> action, float period = 0.3f);
    float ease(float t) const override;
    float getPeriod() const { return m_period; }

private:
    // A shorter period gives more swings past the end value; their decay depends on progress
    // alone.
    float m_period = 0.3f;
};

class EaseElasticInOut : public ActionEase {
public:
    static Ref<EaseElasticInOut> create(Ref<ActionInterval> action, float period = 0.3f);
    float ease(float t) const override;
    float getPeriod() const { return m_period; }

private:
    float m_period = 0.3f;
};

}  // namespace lumi
