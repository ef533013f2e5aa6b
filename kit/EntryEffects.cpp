/*
 * Throws a sprite out to the left and runs its timed return; a null sprite or another kind leaves
 * everything in place.
 */
#include "kit/EntryEffects.hpp"

#include "engine/core/CompositeActions.hpp"
#include "engine/core/EaseActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Log.hpp"

namespace {
constexpr float kScreenWidth = 1024.0f;  // one design-space width
constexpr float kElasticPeriod = 1.0f;
}  // namespace

void EntryEffects::EntryAction(lumi::Sprite* sprite, float duration, float delay, ActionEffects kind) {
    if (!sprite) return;
    if (kind != kEntryFromLeft) {
        lumi::logLine("EntryEffects: entrance kind %d not provided", static_cast<int>(kind));
        return;
    }
    // Home must be read before the jump, as it is the target of the return: a sprite at x 300 goes
    // to -724 and comes back to 300.
    lumi::Vec2 home = sprite->getPosition();
    sprite->setPosition(home.x - kScreenWidth, home.y);
    auto arrive = lumi::EaseElasticOut::create(lumi::MoveTo::create(duration, home), kElasticPeriod);
    sprite->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay), arrive));
}
