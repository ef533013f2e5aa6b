/*
 * Computes the easing curves and applies them to interval actions. The curves are pure functions
 * of progress and do not clamp their input. ActionEase takes its duration from the inner action,
 * passes start and stop on to it, and feeds it ease(t) in place of t. Each concrete class adds a
 * create function and an ease() that calls one curve, passing its stored rate or period where the
 * curve needs one.
 */
#include "engine/core/EaseActions.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"

namespace lumi {

// Robert Penner's easing equations (t in [0, 1]); the ends are pinned so eased actions end exactly.
namespace easing {
namespace {
constexpr float kHalfPi = kPi / 2;
// Sets the overshoot: backIn dips to about -0.1 near t = 0.42, and backOut peaks at about 1.1 near
// t = 0.58.
constexpr float kBack = 1.70158f;
// backInOut halves its output, so it needs a larger constant, about 2.595, to keep a dip of about
// 0.1.
constexpr float kBackInOut = kBack * 1.525f;
// Returns from the calling function at exactly 0 or 1. Without it exponentialIn(0) would give
// 2^-10, about 0.001, and exponentialOut(1) about 0.999.
#define LUMI_PIN_ENDS(t)       \
    if ((t) == 0.0f) return 0; \
    if ((t) == 1.0f) return 1
}  // namespace

float sineIn(float t) {
    LUMI_PIN_ENDS(t);
    // A quarter cosine wave: t = 0.5 gives about 0.293, against 0.707 from sineOut.
    return 1 - std::cos(t * kHalfPi);
}
float sineOut(float t) {
    LUMI_PIN_ENDS(t);
    return std::sin(t * kHalfPi);
}
float sineInOut(float t) {
    LUMI_PIN_ENDS(t);
    // Half a cosine wave, flat at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
    return -0.5f * (std::cos(kPi * t) - 1);
}

float exponentialIn(float t) {
    LUMI_PIN_ENDS(t);
    // Doubles with each tenth of progress: t = 0.5 gives 2^-5 = 0.03125.
    return std::pow(2.0f, 10 * (t - 1));
}
float exponentialOut(float t) {
    LUMI_PIN_ENDS(t);
    return 1 - std::pow(2.0f, -10 * t);
}
float exponentialInOut(float t) {
    LUMI_PIN_ENDS(t);
    // Doubling maps each half of the action to a unit of its own; both formulas give 0.5 where
    // they meet.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float backIn(float t) {
    LUMI_PIN_ENDS(t);
    return t * t * ((kBack + 1) * t - kBack);
}
float backOut(float t) {
    LUMI_PIN_ENDS(t);
    // With t shifted to [-1, 0] this equals 1 - backIn(1 - t), the same curve turned round.
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
float backInOut(float t) {
    LUMI_PIN_ENDS(t);
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((kBackInOut + 1) * t - kBackInOut));
    // Shifts the second half to [-1, 0], where it starts from 0.5 * (-1 + 2) = 0.5 and so joins
    // the first half.
    t -= 2;
    return 0.5f * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2);
}

float elasticIn(float t, float period) {
    LUMI_PIN_ENDS(t);
    // The period is a divisor below, so zero or less falls back to 0.3.
    if (period <= 0) period = 0.3f;
    // A quarter-period shift puts the sine at -1 when the shifted t is 0, which makes the unpinned
    // formula reach 1 there.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
    LUMI_PIN_ENDS(t);
    if (period <= 0) period = 0.3f;
    float s = period / 4;
    // A decaying wave around 1. With period 0.3, t = 0.15 puts the sine at its top and gives 1 +
    // 2^-1.5, about 1.354.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
    LUMI_PIN_ENDS(t);
    if (period <= 0) period = 0.3f;
    float s = period / 4;
    // Maps progress to [-1, 1]; at 0 both branches give 0.5. The period is measured on this
    // doubled scale.
    t = 2 * t - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

float bounceOut(float t) {
    LUMI_PIN_ENDS(t);
    // Four parabolas, each reaching 1 at its boundary; 7.5625 is 2.75 squared. The added constants
    // are the low points of the later bounces. t = 0.5 falls in the second piece and gives
    // 0.015625 + 0.75 = 0.765625.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) {
    LUMI_PIN_ENDS(t);
    // bounceOut reversed in time and value: t = 0.5 gives 1 - 0.765625 = 0.234375.
    return 1 - bounceOut(1 - t);
}
float bounceInOut(float t) {
    LUMI_PIN_ENDS(t);
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

float rateIn(float t, float rate) {
    LUMI_PIN_ENDS(t);
    return std::pow(t, rate);
}
float rateOut(float t, float rate) {
    LUMI_PIN_ENDS(t);
    // The rate is a divisor here, so it must not be 0. Rate 2 is a square root: t = 0.5 gives
    // about 0.707.
    return std::pow(t, 1 / rate);
}
float rateInOut(float t, float rate) {
    LUMI_PIN_ENDS(t);
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    // Mirrors the first half: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return 1 - 0.5f * std::pow(2 - t, rate);
}

#undef LUMI_PIN_ENDS
}  // namespace easing

// The create functions ignore the result, so a null action still yields a usable object: an ease
// of zero duration whose start, stop and update skip the inner action.
bool ActionEase::initWithAction(Ref<ActionInterval> inner) {
    if (!inner) {
        logLine("actions: ease of a null action");
        initWithDuration(0);
        return false;
    }
    m_inner = std::move(inner);
    // Read through m_inner because the parameter has been moved from. The duration is taken once;
    // a later change to the inner action's duration is not followed.
    return initWithDuration(m_inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // Reverse of the start order: the inner action stops before the base class does.
    if (m_inner) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // ease(t) can leave [0, 1] for the back and elastic curves, so the inner action must cope with
    // progress such as -0.1 or 1.1.
    if (m_inner && getTarget()) m_inner->update(ease(t));
}

Ref<EaseSineIn> EaseSineIn::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseSineIn>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseSineIn::ease(float t) const { return easing::sineIn(t); }

Ref<EaseSineOut> EaseSineOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseSineOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseSineOut::ease(float t) const { return easing::sineOut(t); }

Ref<EaseSineInOut> EaseSineInOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseSineInOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseSineInOut::ease(float t) const { return easing::sineInOut(t); }

Ref<EaseExponentialIn> EaseExponentialIn::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseExponentialIn>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseExponentialIn::ease(float t) const { return easing::exponentialIn(t); }

Ref<EaseExponentialOut> EaseExponentialOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseExponentialOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseExponentialOut::ease(float t) const { return easing::exponentialOut(t); }

Ref<EaseExponentialInOut> EaseExponentialInOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseExponentialInOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseExponentialInOut::ease(float t) const { return easing::exponentialInOut(t); }

Ref<EaseBackIn> EaseBackIn::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseBackIn>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseBackIn::ease(float t) const { return easing::backIn(t); }

Ref<EaseBackOut> EaseBackOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseBackOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseBackOut::ease(float t) const { return easing::backOut(t); }

Ref<EaseBackInOut> EaseBackInOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseBackInOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseBackInOut::ease(float t) const { return easing::backInOut(t); }

Ref<EaseBounceIn> EaseBounceIn::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseBounceIn>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseBounceIn::ease(float t) const { return easing::bounceIn(t); }

Ref<EaseBounceOut> EaseBounceOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseBounceOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseBounceOut::ease(float t) const { return easing::bounceOut(t); }

Ref<EaseBounceInOut> EaseBounceInOut::create(Ref<ActionInterval> action) {
    auto e = makeRef<EaseBounceInOut>();
    e->initWithAction(std::move(action));
    return e;
}
float EaseBounceInOut::ease(float t) const { return easing::bounceInOut(t); }

Ref<EaseIn> EaseIn::create(Ref<ActionInterval> action, float rate) {
    auto e = makeRef<EaseIn>();
    e->initWithAction(std::move(action));
    // Set after initWithAction, which does not use it; ease() reads it on each update.
    e->m_rate = rate;
    return e;
}
float EaseIn::ease(float t) const { return easing::rateIn(t, m_rate); }

Ref<EaseOut> EaseOut::create(Ref<ActionInterval> action, float rate) {
    auto e = makeRef<EaseOut>();
    e->initWithAction(std::move(action));
    e->m_rate = rate;
    return e;
}
float EaseOut::ease(float t) const { return easing::rateOut(t, m_rate); }

Ref<EaseInOut> EaseInOut::create(Ref<ActionInterval> action, float rate) {
    auto e = makeRef<EaseInOut>();
    e->initWithAction(std::move(action));
    e->m_rate = rate;
    return e;
}
float EaseInOut::ease(float t) const { return easing::rateInOut(t, m_rate); }

Ref<EaseElasticIn> EaseElasticIn::create(Ref<ActionInterval> action, float period) {
    auto e = makeRef<EaseElasticIn>();
    e->initWithAction(std::move(action));
    e->m_period = period;
    return e;
}
float EaseElasticIn::ease(float t) const { return easing::elasticIn(t, m_period); }

Ref<EaseElasticOut> EaseElasticOut::create(Ref<ActionInterval> action, float period) {
    auto e = makeRef<EaseElasticOut>();
    e->initWithAction(std::move(action));
    e->m_period = period;
    return e;
}
float EaseElasticOut::ease(float t) const { return easing::elasticOut(t, m_period); }

Ref<EaseElasticInOut> EaseElasticInOut::create(Ref<ActionInterval> action, float period) {
    auto e = makeRef<EaseElasticInOut>();
    e->initWithAction(std::move(action));
    e->m_period = period;
    return e;
}
float EaseElasticInOut::ease(float t) const { return easing::elasticInOut(t, m_period); }

}  // namespace lumi
