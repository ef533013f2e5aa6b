#pragma once
// The member family every screen after the splash shares: factory helpers, input gating, the one-way-out
// latch and the touch-point conversion.
//
//   TouchOn / Set_Touch_On   switch touch input on (TouchOn is also the timer callback of Touch_Method)
//   TouchOff                 switch touch input off
//   EnabledKeyBack           switch the back key on
//   Touch_Method(d)          touch off now, cancel a pending TouchOn, TouchOn once d seconds later
//   claimExit()              a scene has several ways out (back key, home, previous, next); the first one
//                            to claim the exit wins and every later one does nothing, so two presses in
//                            one frame or during the fade never start two scene changes

#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Touch.hpp"

class SceneLayer : public lumi::Layer {
public:
    void TouchOn();
    void Set_Touch_On() { TouchOn(); }
    void TouchOff();
    void EnabledKeyBack();
    void Touch_Method(float d);

    bool claimExit();
    bool hasClaimedExit() const { return m_exitClaimed; }

    // The touch's location in this layer's own coordinates (design units), from any touch of the set.
    lumi::Vec2 touchPoint(const std::vector<lumi::Touch>& touches) const;

private:
    bool m_exitClaimed = false;
};

// create(): allocate with every member zeroed, build; nothing when the build step fails.
template <class T>
lumi::Ref<T> createSceneLayer() {
    lumi::Ref<T> layer = lumi::makeRef<T>();
    if (!layer->init()) return nullptr;
    return layer;
}

// scene(): a new scene holding one new layer of the class, named after the class so replays can reach it.
template <class T>
lumi::Ref<lumi::Scene> sceneWithLayer() {
    lumi::Ref<lumi::Scene> scene = lumi::Scene::create();
    if (lumi::Ref<T> layer = T::create()) {
        layer->setName(layer->typeName());
        scene->addChild(layer);
    }
    return scene;
}
