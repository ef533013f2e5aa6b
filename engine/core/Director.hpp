#pragma once
// Director: the one scene that runs, the scene stack, the frame loop and input delivery.
//
// Frame (mainLoop(dt), 1/60 s in headless runs):
//   1. frame count + 1, simulated time + dt (the log is stamped with it);
//   2. unless paused: the scheduler (timers, actions, update callbacks);
//   3. a scene change asked for before this point takes place (see below);
//   4. objects handed to deferRelease() are let go.
// Scene changes: runWithScene shows the first scene at once. replaceScene / pushScene / popScene only
// record the request; the swap happens at step 3 of the current frame (or of the next one when asked
// between frames). The scene-change hook runs at the moment of the request, with the scene that runs
// now (null for the first scene) and the real incoming scene (for a transition, the scene inside it).
// A replaced or popped scene leaves (onExit) and is cleaned up (its actions and timers stop); a scene
// covered by a push only leaves, and comes back with popScene.
// Swap listeners run at the end of every frame in which the running scene changed (into or out of a
// transition), after the scene that left has been let go: caches drop what no live scene uses then.
// Input: touches and the back key go to the running scene's nodes (see Layer.hpp, TouchHandler.hpp);
// nothing is delivered while a transition runs.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/AppConfig.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/RefCounted.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/Touch.hpp"

namespace lumi {

class Scene;
class Node;
class TouchHandler;
class TransitionScene;

class Director {
public:
    using SceneChangeHook = std::function<void(Scene* outgoing, Scene* incoming, bool push)>;

    static Director* getInstance();
    // False once the process-wide director has been destroyed at exit (nodes outliving it check this).
    static bool isAlive();

    // --- scenes ---
    void runWithScene(Ref<Scene> scene);
    void replaceScene(Ref<Scene> scene);
    void pushScene(Ref<Scene> scene);
    // Back to the scene under the running one; with only one scene on the stack it does nothing.
    void popScene();
    Scene* getRunningScene() const { return m_running.get(); }
    size_t getSceneStackSize() const { return m_stack.size(); }
    bool isTransitionRunning() const;
    bool isSceneChangePending() const { return static_cast<bool>(m_next); }
    // The scene asked for that takes over at the end of this frame (maybe a transition); null when none.
    Scene* getPendingScene() const { return m_next.get(); }
    void setSceneChangeHook(SceneChangeHook hook) { m_hook = std::move(hook); }
    // Runs at the end of every frame, after everything the frame did (the runtime writes the settings there).
    void setEndOfFrameHook(std::function<void()> hook) { m_endOfFrame = std::move(hook); }
    // Engine caches register once; listeners stay for the whole run (end() keeps them).
    void addSceneSwapListener(std::function<void()> listener) { m_swapListeners.push_back(std::move(listener)); }
    // Called in the frame a running transition's outgoing scene is first hidden (nothing draws it any
    // more), with the transition: caches may let go of what only that scene showed.
    void addOutgoingHiddenListener(std::function<void(TransitionScene&)> listener) {
        m_outgoingHiddenListeners.push_back(std::move(listener));
    }
    bool isSceneOnStack(const Scene* scene) const;
    // Called by TransitionScene::finish(): its incoming scene takes over at the end of the frame.
    void transitionFinished(TransitionScene* transition);

    // --- frames ---
    void mainLoop(float dt);
    // Background: timers and actions stop; frames still count and time still passes.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    double getTotalTime() const { return m_totalTime; }
    uint64_t getFrameCount() const { return m_frames; }
    float getDeltaTime() const { return m_lastDelta; }

    Size getWinSize() const { return appConfig().designSize; }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }

    Scheduler* getScheduler() { return &m_scheduler; }
    ActionManager* getActionManager() { return &m_scheduler.getActionManager(); }

    // Keeps an object alive until the end of the current frame.
    void deferRelease(Ref<RefCounted> object);

    // --- input (design units, origin bottom left) ---
    // The director keeps each touch's start and previous location by id and fills them in.
    void dispatchTouches(TouchPhase phase, std::vector<Touch> touches);
    void dispatchBackKey();

    // Clean shutdown: every scene leaves and is cleaned up, every timer and action is dropped, the
    // clock and the hook are reset. Afterwards no node or action the director held is alive.
    void end();

private:
    Director();
    ~Director();

    void applyNextScene();
    void callHook(Scene* incoming, bool push);
    void drainDeferred();

    Scheduler m_scheduler;
    Ref<Scene> m_running;
    Ref<Scene> m_next;
    std::vector<Ref<Scene>> m_stack;
    std::vector<Ref<RefCounted>> m_deferred;
    SceneChangeHook m_hook;
    std::function<void()> m_endOfFrame;
    std::vector<std::function<void()>> m_swapListeners;
    std::vector<std::function<void(TransitionScene&)>> m_outgoingHiddenListeners;
    bool m_swappedThisFrame = false;

    struct TrackedTouch {
        Vec2 start, last;
        Ref<Node> owner;  // claimed by a touch handler, else null
        TouchHandler* handler = nullptr;
    };
    std::unordered_map<int, TrackedTouch> m_touches;

    double m_totalTime = 0;
    uint64_t m_frames = 0;
    float m_lastDelta = 0;
    bool m_paused = false;
};

}  // namespace lumi
