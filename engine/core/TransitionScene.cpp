/*
 * Enters the incoming scene beside the outgoing one, waits out the duration, then tells the
 * director once. Until finish() sets m_finished, this transition must also exit and clean up the
 * incoming scene; afterwards that scene outlives it. initWithDuration() has to succeed first,
 * because onEnter(), onExit() and cleanup() use m_inScene unchecked.
 */
#include "engine/core/TransitionScene.hpp"

#include <cmath>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"

namespace lumi {

Ref<TransitionScene> TransitionScene::create(float duration, Ref<Scene> incoming) {
    auto t = makeRef<TransitionScene>();
    return t->initWithDuration(duration, std::move(incoming)) ? t : nullptr;
}

TransitionScene::TransitionScene() = default;
TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Ref<Scene> incoming) {
    LUMI_CHECK(incoming, "transition", false);
    LUMI_CHECK(incoming.get() != this, "transition", false);
    // NaN, infinite and negative durations become 0, so the timer fires in the first frame it
    // counts.
    m_duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    m_inScene = std::move(incoming);
    return init();
}

void TransitionScene::finish() {
    if (m_finished) return;
    // Set before the director is called, so a nested finish() returns at once.
    m_finished = true;
    Director::getInstance()->transitionFinished(this);
}

bool TransitionScene::takeOutSceneHidden() {
    if (m_outHiddenReported || m_finished || !m_outScene || m_outScene->isVisible()) return false;
    // Latched: showing and hiding the scene again reports nothing more.
    m_outHiddenReported = true;
    return true;
}

void TransitionScene::onEnter() {
    m_startFrame = Director::getInstance()->getFrameCount();
    Scene::onEnter();
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    if (!m_inScene->isRunning()) m_inScene->onEnter();
    startTransition();
}

// An override must arrange its own finish() call, since this timer is then never set.
void TransitionScene::startTransition() {
    scheduleOnce([this](float) { finish(); }, m_duration, "\x01transition.finish");
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The scene left behind goes now; the incoming one stays entered when it takes over.
    if (m_outScene && m_outScene->isRunning()) m_outScene->onExit();
    // Cut short before finish(): nobody takes over the incoming scene, so it leaves too.
    if (!m_finished && m_inScene->isRunning()) {
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    Director* d = Director::getInstance();
    // A scene still on the stack can be shown again, so it is not cleaned up.
    if (m_outScene && !d->isSceneOnStack(m_outScene.get())) m_outScene->cleanup();
    if (!m_finished && !d->isSceneOnStack(m_inScene.get())) m_inScene->cleanup();
}

void TransitionScene::visit(RenderContext& ctx, const Affine& parentWorld, uint8_t inheritedOpacity) {
    Scene* first = isInSceneOnTop() ? m_outScene.get() : m_inScene.get();
    Scene* second = isInSceneOnTop() ? m_inScene.get() : m_outScene.get();
    if (first) first->visit(ctx, parentWorld, inheritedOpacity);
    if (second) second->visit(ctx, parentWorld, inheritedOpacity);
    Scene::visit(ctx, parentWorld, inheritedOpacity);
}

}  // namespace lumi
