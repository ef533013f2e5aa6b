/*
 * Plays a scene change in two equal halves under one mask sprite: the mask shrinks over the
 * screen, the scenes' visibility is swapped, and the mask grows again before finish() ends the
 * transition. startTransition() queues that whole sequence at once, while visit() uses the first
 * half to prepare the incoming scene's labels. Screens come in through replaceWithRoundFade().
 */
#include "scenes/RoundFadeTransition.hpp"

#include "engine/core/CompositeActions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/TextureCache.hpp"

namespace {

// Main-thread time a frame of the fade gives the incoming scene's labels.
constexpr std::chrono::microseconds kLabelBudget{800};

}  // namespace

lumi::Ref<RoundFadeTransition> RoundFadeTransition::create(float t, lumi::Ref<lumi::Scene> incoming) {
    auto transition = lumi::makeRef<RoundFadeTransition>();
    if (!transition->initWithDuration(t, std::move(incoming))) return nullptr;
    return transition;
}

void RoundFadeTransition::askForMask() {
    lumi::TextureCache* cache = lumi::TextureCache::getInstance();
    // Every scene change shows it: not worth decoding again after each one.
    if (cache->addImage(kMaskFile)) cache->keepAcrossScenes(kMaskFile);
}

void RoundFadeTransition::startTransition() {
    lumi::Scene* in = getInScene();
    lumi::Scene* out = getOutScene();
    // Hidden until the mask has closed; visit() also reads this flag to tell that the first half
    // is still running.
    in->setVisible(false);
    m_mask = lumi::Sprite::create(kMaskFile);
    // Every scene change shows it: not worth decoding again after each one.
    lumi::TextureCache::getInstance()->keepAcrossScenes(kMaskFile);
    m_mask->setName("roundMask");
    m_mask->setPosition(512, 384);
    m_mask->setScale(kOpenScale);
    addChild(m_mask, 2);
    const float half = getDuration() / 2;
    // For t = 1 the mask goes from scale 17 to 1 in 0.5 s, the scenes swap at that moment, and 0.5
    // s later it is back at 17 and finish() runs.
    m_mask->runAction(lumi::Sequence::create(lumi::ScaleTo::create(half, 1.0f), lumi::CallFunc::create([in, out] {
                                                 if (out) out->setVisible(false);
                                                 in->setVisible(true);
                                             }),
                                             lumi::ScaleTo::create(half, kOpenScale),
                                             lumi::CallFunc::create([this] { finish(); })));
}

void RoundFadeTransition::visit(lumi::RenderContext& ctx, const lumi::Affine& parentWorld,
                                uint8_t inheritedOpacity) {
    // Each frame passes a fresh budget of 800 microseconds until rasteriseShown() returns true;
    // after that, or once the scene is visible, the step is skipped.
    lumi::Scene* in = getInScene();
    // Headless runs draw nothing and rasterise nothing ahead either.
    if (!m_labelsReady && ctx.device() && in && !in->isVisible())
        m_labelsReady = lumi::Label::rasteriseShown(*in, kLabelBudget);
    lumi::TransitionScene::visit(ctx, parentWorld, inheritedOpacity);
}

void RoundFadeTransition::onExit() {
    if (m_mask) {
        m_mask->removeFromParent();
        m_mask.reset();
    }
    lumi::TransitionScene::onExit();
}

void replaceWithRoundFade(float t, lumi::Ref<lumi::Scene> incoming) {
    // When no transition could be made, nothing is replaced and the running scene stays.
    if (auto transition = RoundFadeTransition::create(t, std::move(incoming)))
        lumi::Director::getInstance()->replaceScene(transition);
}
