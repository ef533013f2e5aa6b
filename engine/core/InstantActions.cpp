/*
 * Gives each act-once action its factory and its one effect. A create() stores the parameters, and
 * update() carries out the effect without looking at the progress value, so each further call
 * repeats it. The actions that change a node do nothing without a target, while the call-back ones
 * test only that a function was given.
 */
#include "engine/core/InstantActions.hpp"

#include "engine/core/Node.hpp"

namespace lumi {

Ref<Show> Show::create() { return makeRef<Show>(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Ref<Hide> Hide::create() { return makeRef<Hide>(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

Ref<ToggleVisibility> ToggleVisibility::create() { return makeRef<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Ref<Place> Place::create(Vec2 position) {
    auto a = makeRef<Place>();
    a->m_position = position;
    return a;
}
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

Ref<RemoveSelf> RemoveSelf::create(bool cleanup) {
    auto a = makeRef<RemoveSelf>();
    a->m_cleanup = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

Ref<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto a = makeRef<CallFunc>();
    a->m_fn = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    if (m_fn) m_fn();
}

Ref<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    auto a = makeRef<CallFuncN>();
    a->m_fn = std::move(fn);
    return a;
}
void CallFuncN::update(float) {
    // The function gets m_target as it is, null included.
    if (m_fn) m_fn(m_target);
}

Ref<CallFuncND> CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto a = makeRef<CallFuncND>();
    a->m_fn = std::move(fn);
    // Kept as a plain pointer and not freed here: the caller owns the data and must keep it valid
    // until the last call.
    a->m_data = data;
    return a;
}
void CallFuncND::update(float) {
    if (m_fn) m_fn(m_target, m_data);
}

}  // namespace lumi
