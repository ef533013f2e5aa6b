/*
 * Stores a tag and writes it to the target as the action starts, so the change does not depend on
 * any later update.
 */
#include "kit/TagChange.hpp"

#include "engine/core/Node.hpp"

lumi::Ref<TagChange> TagChange::create(uint32_t tag) {
    lumi::Ref<TagChange> action = lumi::makeRef<TagChange>();
    if (!action->initWithTag(tag)) return nullptr;
    return action;
}

bool TagChange::initWithTag(uint32_t tag) {
    if (!initWithDuration(0)) return false;
    m_tag = tag;
    return true;
}

void TagChange::startWithTarget(lumi::Node* target) {
    lumi::ActionInterval::startWithTarget(target);
    if (target) target->setTag(static_cast<int>(m_tag));
}
