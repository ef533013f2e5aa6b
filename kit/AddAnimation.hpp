#pragma once
// Queues a skeleton animation when a sequence reaches it: after whatever its track plays, no delay. It acts
// on the skeleton it holds, not on the node running the sequence, and logs "Track No:<track>".

#include "kit/SkeletonAnimationStep.hpp"

class AddAnimation : public SkeletonAnimationStep<AddAnimation> {
public:
    void update(float t) override;
};
