#pragma once
// Starts a skeleton animation when a sequence reaches it: clears every track of the skeleton it holds,
// then sets the animation on its track. It acts on that skeleton, not on the node running the sequence,
// so a voice line on the layer and the character's talking stay in step.

#include "kit/SkeletonAnimationStep.hpp"

class SetAnimation : public SkeletonAnimationStep<SetAnimation> {
public:
    void update(float t) override;
};
