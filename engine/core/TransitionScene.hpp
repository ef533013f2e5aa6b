#pragma once
// TransitionScene: a scene that stands between two others while one replaces the other.
//
// Hand one to Director::replaceScene (or pushScene) with the incoming scene inside. When it starts it
// becomes the running scene; the outgoing scene stays entered (its timers and actions go on) and the
// incoming scene is entered at once. Both are drawn under the transition's own children, the incoming
// one on top by default. A subclass drives the change in startTransition() (the base simply waits for
// the duration) and calls finish(); the incoming scene then becomes the running scene at the end of
// that frame and the outgoing one leaves. Touches and the back key are not delivered meanwhile.

#include "engine/core/Scene.hpp"

namespace lumi {

class TransitionScene : public Scene {
public:
    static Ref<TransitionScene> create(float duration, Ref<Scene> incoming);
    TransitionScene();
    ~TransitionScene() override;

    // Subclass factories call this; it fails on a null incoming scene.
    bool initWithDuration(float duration, Ref<Scene> incoming);

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    bool isFinished() const { return m_finished; }

    // Ends the transition (again: no effect).
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderContext& ctx, const Affine& parentWorld, uint8_t inheritedOpacity) override;
    const char* typeName() const override { return "TransitionScene"; }

    // The director sets the scene being left when the transition starts.
    void setOutScene(Ref<Scene> outgoing) { m_outScene = std::move(outgoing); }
    // The director's frame in which the transition started (the incoming scene was built then).
    uint64_t getStartFrame() const { return m_startFrame; }
    // True once, the first time it is asked after the outgoing scene stopped being drawn (hidden): from
    // then on nothing shows its pictures.
    bool takeOutSceneHidden();

protected:
    // Called once when the transition starts (after both scenes are entered).
    virtual void startTransition();
    virtual bool isInSceneOnTop() const { return true; }

private:
    Ref<Scene> m_inScene;
    Ref<Scene> m_outScene;
    float m_duration = 0;
    bool m_finished = false;
    bool m_outHiddenReported = false;
    uint64_t m_startFrame = 0;
};

}  // namespace lumi
