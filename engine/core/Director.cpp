/*
 * Runs the current scene, the stack under it, the frame loop and touch and key delivery. A scene
 * request edits m_stack at once and leaves the new scene in m_next; applyNextScene later compares
 * m_next, m_running and the stack to decide who exits, who is cleaned up and who enters. mainLoop
 * fixes the order: scheduler, outgoing-hidden listeners, swap, deferred releases, swap listeners,
 * end-of-frame hook. Input callbacks can change the scene graph, so the dispatchers work on
 * snapshots held by Ref and check nodes again before calling them.
 */
#include "engine/core/Director.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Layer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TouchHandler.hpp"
#include "engine/core/TransitionScene.hpp"

namespace lumi {
namespace {

// Kept outside the Director as a plain bool so that it can still be read after the static instance
// is destroyed. It is also false before the first getInstance call.
bool g_directorAlive = false;

// Unwraps one level: a transition yields its incoming scene, while another scene, or null, comes
// back as it is.
Scene* realScene(Scene* s) {
    if (auto* t = dynamic_cast<TransitionScene*>(s)) return t->getInScene();
    return s;
}

// Nodes in the order they are drawn (negative z, the node, the rest); the dispatcher walks it backwards
// so the node on top is asked first.
void collectInDrawOrder(Node* node, bool visibleOnly, std::vector<Node*>& out) {
    // Skipping a hidden node drops its whole subtree, visible children included.
    if (visibleOnly && !node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child with z >= 0, so the children must already be sorted by z. With
    // children at -1, 0 and 2 the output is child -1, the node, child 0, child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawOrder(children[i].get(), visibleOnly, out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawOrder(children[i].get(), visibleOnly, out);
}

// Returns the layers whose given flag is set, topmost first. The Refs keep them alive while
// callbacks remove nodes. Hidden layers are included, because visibleOnly is false here.
std::vector<Ref<Layer>> layersOf(Scene* scene, bool (Layer::*enabled)() const) {
    std::vector<Node*> nodes;
    collectInDrawOrder(scene, false, nodes);
    std::vector<Ref<Layer>> layers;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* layer = dynamic_cast<Layer*>(*it); layer && (layer->*enabled)()) layers.emplace_back(layer);
    return layers;
}

}  // namespace

Director* Director::getInstance() {
    static Director director;
    return &director;
}

bool Director::isAlive() { return g_directorAlive; }

Director::Director() { g_directorAlive = true; }

// end() runs while the flag is still true, so nodes destroyed by it see a live director; the flag
// drops before the members themselves are destroyed.
Director::~Director() {
    end();
    g_directorAlive = false;
}

// --- scenes ---

bool Director::isSceneOnStack(const Scene* scene) const {
    return std::any_of(m_stack.begin(), m_stack.end(), [scene](const Ref<Scene>& s) { return s.get() == scene; });
}

bool Director::isTransitionRunning() const { return dynamic_cast<TransitionScene*>(m_running.get()) != nullptr; }

void Director::callHook(Scene* incoming, bool push) {
    if (!m_hook) return;
    // Local Refs hold both scenes for the whole hook call, whatever the hook does to the director.
    Ref<Scene> out = m_running;
    Ref<Scene> in(realScene(incoming));
    m_hook(out.get(), in.get(), push);
}

void Director::runWithScene(Ref<Scene> scene) {
    LUMI_CHECK(scene, "director", );
    if (m_running || !m_stack.empty()) {
        logLine("director: runWithScene while a scene runs; replacing it");
        replaceScene(std::move(scene));
        return;
    }
    // The hook must run before m_running changes, since it reports that as the outgoing scene.
    callHook(scene.get(), false);
    m_stack.push_back(scene);
    m_next = std::move(scene);
    // Swaps at once instead of waiting for mainLoop. The swapped flag stays set, so swap listeners
    // hear of it at the end of the next frame.
    applyNextScene();
}

void Director::replaceScene(Ref<Scene> scene) {
    LUMI_CHECK(scene, "director", );
    if (!m_running && m_stack.empty()) {
        runWithScene(std::move(scene));
        return;
    }
    callHook(scene.get(), false);
    if (m_stack.empty()) {
        m_stack.push_back(scene);
    } else {
        // The old scene leaves the stack now but stays alive through m_running. Being off the
        // stack is what makes applyNextScene clean it up rather than just exit it.
        m_stack.back() = scene;
    }
    m_next = std::move(scene);
}

void Director::pushScene(Ref<Scene> scene) {
    LUMI_CHECK(scene, "director", );
    if (!m_running && m_stack.empty()) {
        runWithScene(std::move(scene));
        return;
    }
    callHook(scene.get(), true);
    // The covered scene keeps its stack entry, so applyNextScene exits it without cleanup.
    m_stack.push_back(scene);
    m_next = std::move(scene);
}

void Director::popScene() {
    if (m_stack.size() <= 1) {
        logLine("director: popScene with nothing under the running scene (ignored)");
        return;
    }
    // Keeps the popped scene alive through the hook even if it was pushed in this same frame and
    // m_running never held it.
    Ref<Scene> leaving = m_stack.back();
    m_stack.pop_back();
    callHook(m_stack.back().get(), false);
    // If the pushed scene had not been swapped in yet, this names the scene already running, and
    // applyNextScene then does nothing.
    m_next = m_stack.back();
}

void Director::transitionFinished(TransitionScene* transition) {
    if (m_running.get() != transition) {
        logLine("director: a transition that is not running finished (ignored)");
        return;
    }
    Ref<Scene> incoming(transition->getInScene());
    // Putting the incoming scene in the transition's stack slot takes the transition off the
    // stack, so the swap cleans it up and a later push or pop finds the real scene.
    for (auto& s : m_stack)
        if (s.get() == transition) s = incoming;
    m_next = std::move(incoming);
}

void Director::applyNextScene() {
    // Emptying m_next first lets a change requested from the enter and exit callbacks below be
    // recorded for the next frame instead of being lost.
    Ref<Scene> next = std::move(m_next);
    Ref<Scene> prev = m_running;
    if (!next || next == prev) return;
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());

    if (auto* prevTransition = dynamic_cast<TransitionScene*>(prev.get());
        prevTransition && prevTransition->isFinished() && prevTransition->getInScene() != next.get()) {
        // A finished transition was overtaken by another change: its incoming scene never takes over.
        Scene* orphan = prevTransition->getInScene();
        if (orphan->isRunning()) {
            orphan->onExitTransitionDidStart();
            orphan->onExit();
        }
        if (!isSceneOnStack(orphan)) orphan->cleanup();
    }

    if (prev) {
        if (nextTransition) {
            nextTransition->setOutScene(prev);  // stays entered until the transition lets it go
        } else {
            // The exit pair runs just for an entered scene; cleanup is decided separately, by
            // whether the stack still holds it to return to.
            if (prev->isRunning()) {
                prev->onExitTransitionDidStart();
                prev->onExit();
            }
            if (!isSceneOnStack(prev.get())) prev->cleanup();
        }
    }
    m_running = next;
    m_swappedThisFrame = true;
    // A scene taking over from its transition may have been entered already, and must not be
    // entered twice.
    if (!next->isRunning()) next->onEnter();
    if (!nextTransition) next->onEnterTransitionDidFinish();
    // Postpones destruction past the callbacks above; in a frame, drainDeferred follows directly,
    // before the swap listeners run.
    if (prev) deferRelease(std::move(prev));
}

// --- frames ---

void Director::mainLoop(float dt) {
    // A NaN or infinite step would stay in m_totalTime for good, and a negative one would turn the
    // clock back.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++m_frames;
    m_totalTime += dt;
    m_lastDelta = dt;
    logging::setClock(m_totalTime);
    if (!m_paused) m_scheduler.update(dt);
    // Checked before the swap, while m_running is still the transition.
    if (auto* transition = dynamic_cast<TransitionScene*>(m_running.get());
        transition && transition->takeOutSceneHidden())
        for (auto& listener : m_outgoingHiddenListeners) listener(*transition);
    if (m_next) applyNextScene();
    drainDeferred();
    if (m_swappedThisFrame) {
        m_swappedThisFrame = false;
        for (auto& listener : m_swapListeners) listener();
    }
    if (m_endOfFrame) m_endOfFrame();
}

void Director::pause() {
    m_paused = true;
    m_scheduler.pauseAll();
}

void Director::resume() {
    m_paused = false;
    m_scheduler.resumeAll();
}

void Director::deferRelease(Ref<RefCounted> object) {
    if (object) m_deferred.push_back(std::move(object));
}

void Director::drainDeferred() {
    // Releasing may destroy objects that defer more; go on until nothing is left.
    while (!m_deferred.empty()) {
        // Swapping the batch out first means destructors that call deferRelease append to
        // m_deferred, not to the vector being cleared.
        std::vector<Ref<RefCounted>> batch;
        batch.swap(m_deferred);
        batch.clear();
    }
}

// --- input ---

void Director::dispatchTouches(TouchPhase phase, std::vector<Touch> touches) {
    // Takes its touches by value because it fills in their locations. Began looks for an owner,
    // later phases go to that owner, and what nobody claimed goes to the layers as one batch.
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // Fill in start and previous locations from what this touch did so far.
    for (auto& t : touches) {
        if (phase == TouchPhase::Began) {
            // A reused id starts afresh, dropping an owner left from before.
            m_touches[t.id] = TrackedTouch{t.location, t.location, nullptr, nullptr};
            t.startLocation = t.previousLocation = t.location;
            continue;
        }
        auto it = m_touches.find(t.id);
        if (it == m_touches.end()) {
            t.startLocation = t.previousLocation = t.location;
        } else {
            // Began at x=10, then moves to 14 and 20: the second move reports start 10 and
            // previous 14.
            t.startLocation = it->second.start;
            t.previousLocation = it->second.last;
            it->second.last = t.location;
        }
    }

    Ref<Scene> scene = m_running;
    if (!scene || isTransitionRunning()) {
        // Tracking goes on during a transition, so ended ids must be forgotten here too.
        if (ending)
            for (auto& t : touches) m_touches.erase(t.id);
        return;
    }

    std::vector<Touch> unclaimed;
    if (phase == TouchPhase::Began) {
        std::vector<Node*> nodes;
        collectInDrawOrder(scene.get(), true, nodes);
        std::vector<std::pair<Ref<Node>, TouchHandler*>> handlers;
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            if (TouchHandler* h = (*it)->getTouchHandler()) handlers.emplace_back(Ref<Node>(*it), h);
        // Lower priority values are asked first; the stable sort keeps topmost-first order among
        // equals.
        std::stable_sort(handlers.begin(), handlers.end(), [](const auto& a, const auto& b) {
            return a.second->getTouchPriority() < b.second->getTouchPriority();
        });
        for (auto& t : touches) {
            bool claimed = false;
            for (auto& [node, handler] : handlers) {
                // An earlier handler may have removed this node or disabled its handler.
                if (!node->isRunning() || !handler->isTouchHandlerEnabled()) continue;
                if (handler->onTouchBegan(t)) {
                    // Looked up again because the callback may have changed m_touches.
                    auto it = m_touches.find(t.id);
                    if (it != m_touches.end()) {
                        it->second.owner = node;
                        it->second.handler = handler;
                    }
                    claimed = true;
                    break;
                }
            }
            if (!claimed) unclaimed.push_back(t);
        }
    } else {
        for (auto& t : touches) {
            auto it = m_touches.find(t.id);
            if (it == m_touches.end() || !it->second.owner) {
                unclaimed.push_back(t);
                continue;
            }
            // Copied out because the erase below destroys the entry, and this Ref may be what
            // keeps the handler's node alive.
            Ref<Node> owner = it->second.owner;
            TouchHandler* handler = it->second.handler;
            if (ending) m_touches.erase(it);
            // The touch of an owner that has left is swallowed; it does not fall through to the
            // layers.
            if (!owner->isRunning()) continue;
            if (phase == TouchPhase::Moved)
                handler->onTouchMoved(t);
            else if (phase == TouchPhase::Ended)
                handler->onTouchEnded(t);
            else
                handler->onTouchCancelled(t);
        }
    }
    if (ending)
        for (auto& t : touches) m_touches.erase(t.id);
    if (unclaimed.empty()) return;

    // Unlike handlers, layers cannot claim: each enabled one gets the whole batch.
    for (auto& layer : layersOf(scene.get(), &Layer::isTouchEnabled)) {
        if (!layer->isRunning() || !layer->isTouchEnabled()) continue;  // an earlier layer may have changed it
        switch (phase) {
            case TouchPhase::Began:
                layer->onTouchesBegan(unclaimed);
                break;
            case TouchPhase::Moved:
                layer->onTouchesMoved(unclaimed);
                break;
            case TouchPhase::Ended:
                layer->onTouchesEnded(unclaimed);
                break;
            case TouchPhase::Cancelled:
                layer->onTouchesCancelled(unclaimed);
                break;
        }
    }
}

void Director::dispatchBackKey() {
    Ref<Scene> scene = m_running;
    if (!scene || isTransitionRunning()) return;
    for (auto& layer : layersOf(scene.get(), &Layer::isKeypadEnabled))
        if (layer->isRunning() && layer->isKeypadEnabled()) layer->onKeyBackClicked();
}

// --- shutdown ---

void Director::end() {
    m_next.reset();
    std::vector<Ref<Scene>> stack;
    // Emptied into locals first, so exit callbacks that ask the director find no running scene and
    // an empty stack.
    stack.swap(m_stack);
    Ref<Scene> running = std::move(m_running);
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    // The running scene is normally on the stack too, so its cleanup can run a second time here
    // and must tolerate that.
    for (auto& s : stack) {
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    // Released here rather than at return, so that whatever these destructors defer is caught by
    // drainDeferred below.
    running.reset();
    stack.clear();
    m_touches.clear();
    m_scheduler.unscheduleAll();
    drainDeferred();
    m_swappedThisFrame = false;
    m_hook = nullptr;
    m_endOfFrame = nullptr;
    m_totalTime = 0;
    m_frames = 0;
    m_lastDelta = 0;
    m_paused = false;
    m_scheduler.resumeAll();
    logging::setClock(0);
}

}  // namespace lumi
