/*
 * Helpers that create a node, place it, add it to a parent and return a plain pointer. The local
 * Ref ends with the function, so the parent is what keeps the node alive, and the pointer is good
 * only while something still holds the node. Sprites and labels also get a base scale from the
 * design size when their parent is a layer.
 */
#include "app/SceneHelpers.hpp"

#include "app/GameGlobals.hpp"
#include "app/SkeletonCache.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Layer.hpp"

namespace {

// Full-size sprites on a layer take the design-scale rule's base scale (1 in the design space).
void applyBaseScale(lumi::Node* parent, lumi::Node* node) {
    // Under any other parent, such as a sprite, the node keeps its own scale, since a child
    // already inherits its parent's. A 1024 by 768 design size gives 1 on both axes.
    if (dynamic_cast<lumi::Layer*>(parent))
        node->setScale(My_ScreenSize.width / 1024.0f, My_ScreenSize.height / 768.0f);
}

}  // namespace

lumi::Sprite* createSprite(lumi::Node* parent, const std::string& file, float x, float y) {
    return createSprite(parent, file, x, y, 0);
}

lumi::Sprite* createSprite(lumi::Node* parent, const std::string& file, lumi::Vec2 position, int z) {
    return createSprite(parent, file, position.x, position.y, z);
}

lumi::Sprite* createSprite(lumi::Node* parent, const std::string& file, float x, float y, int z) {
    lumi::Ref<lumi::Sprite> sprite = lumi::Sprite::create(file);
    sprite->setPosition(x, y);
    applyBaseScale(parent, sprite.get());
    parent->addChild(sprite, z);
    return sprite.get();
}

// Added at z 1, so it draws above siblings made by the createSprite() overload without a z, which
// uses 0.
lumi::Label* createLabel(lumi::Node* parent, const std::string& text, const std::string& fontFile, float x,
                         float y, float fontSize, lumi::Color3B colour, int tag) {
    lumi::Ref<lumi::Label> label = lumi::Label::createWithTTF(text, fontFile, fontSize);
    label->setAnchorPoint({0.5f, 0.7f});
    label->setPosition(x, y);
    applyBaseScale(parent, label.get());
    label->setTextColor({colour.r, colour.g, colour.b, 255});
    label->setTag(tag);
    parent->addChild(label, 1);
    return label.get();
}

// The parameter scaleX hides the global of the same name here, so the global squeeze applies only
// if the caller passes it in. No base scale is applied either.
lumi::SkeletonAnimation* createSkeletonAnimation(lumi::Node* parent, const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scaleX, float scaleY,
                                                 lumi::Vec2 position, int z) {
    lumi::Ref<lumi::SkeletonAnimation> node = game::makeSkeletonNode(skeletonFile, atlasFile, 1.0f);
    node->setScale(scaleX, scaleY);
    node->setTimeScale(1.0f);
    node->setPosition(position);
    parent->addChild(node, z);
    return node.get();
}

// With removeWhenDone the system is set to remove itself once finished, so a caller should not
// keep the returned pointer in that case.
lumi::ParticleSystem* AddParticle(lumi::Node* parent, const std::string& particleFile, lumi::Vec2 position,
                                  bool stopNow, bool removeWhenDone, int z) {
    lumi::Ref<lumi::ParticleSystem> system = lumi::ParticleSystem::create(particleFile);
    system->setPosition(position);
    parent->addChild(system, z);
    system->setAutoRemoveOnFinish(removeWhenDone);
    if (stopNow) system->stopSystem();
    return system.get();
}

// Grows the node by a fixed 0.1 on each axis and back, 0.4 seconds in all: a scale of 1.0 goes to
// 1.1 and returns. The scale at the time of the call is the one it returns to, so call it while
// the node is at its resting scale. The tag lets a caller find or stop the pulse.
lumi::Action* ScaleInOutEffectOnce(lumi::Node* node) {
    float sx = node->getScaleX(), sy = node->getScaleY();
    auto pulse = lumi::Sequence::create(lumi::ScaleTo::create(0.2f, sx + 0.1f, sy + 0.1f),
                                        lumi::ScaleTo::create(0.2f, sx, sy));
    pulse->setTag(kScaleInOutEffectTag);
    return node->runAction(pulse);
}

void PutSound() { lumi::AudioEngine::getInstance()->playEffect("put sound.mp3", false); }
