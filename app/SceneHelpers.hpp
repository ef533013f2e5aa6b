#pragma once
// One-call builders the scenes use for their nodes, a shared pulse and a shared sound.
// Positions are design units; base scales follow the design-scale rule (1 in the design space).

#include <string>

#include "engine/core/Action.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"

// Action tag of ScaleInOutEffectOnce's pulse.
constexpr int kScaleInOutEffectTag = 5556;

lumi::Sprite* createSprite(lumi::Node* parent, const std::string& file, float x, float y);
lumi::Sprite* createSprite(lumi::Node* parent, const std::string& file, lumi::Vec2 position, int z);
lumi::Sprite* createSprite(lumi::Node* parent, const std::string& file, float x, float y, int z);

// Anchor (0.5, 0.7), fill colour, tag; added with z-order 1.
lumi::Label* createLabel(lumi::Node* parent, const std::string& text, const std::string& fontFile, float x,
                         float y, float fontSize, lumi::Color3B colour, int tag);

// Through the skeleton-data cache; time scale 1.
lumi::SkeletonAnimation* createSkeletonAnimation(lumi::Node* parent, const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scaleX, float scaleY,
                                                 lumi::Vec2 position, int z);

lumi::ParticleSystem* AddParticle(lumi::Node* parent, const std::string& particleFile, lumi::Vec2 position,
                                  bool stopNow, bool removeWhenDone, int z);

// Up by 0.1 in 0.2 s and back in 0.2 s, tagged kScaleInOutEffectTag.
lumi::Action* ScaleInOutEffectOnce(lumi::Node* node);

// "put sound.mp3", once.
void PutSound();
