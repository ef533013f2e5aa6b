/*
 * An interval action of zero duration that does its whole job in startWithTarget: the z-order
 * changes the moment the step begins, and no update override is needed.
 */
#include "kit/ZorderChange.hpp"

#include "engine/core/Node.hpp"

lumi::Ref<ZorderChange> ZorderChange::create(uint32_t zOrder) {
    lumi::Ref<ZorderChange> action = lumi::makeRef<ZorderChange>();
    // Null when the base action refuses the duration.
    if (!action->initWithZorder(zOrder)) return nullptr;
    return action;
}

bool ZorderChange::initWithZorder(uint32_t zOrder) {
    if (!initWithDuration(0)) return false;
    m_zOrder = zOrder;
    return true;
}

void ZorderChange::startWithTarget(lumi::Node* target) {
    lumi::ActionInterval::startWithTarget(target);
    // Through the parent, so the target moves among its siblings.
    if (target) target->setLocalZOrder(static_cast<int>(m_zOrder));
}
