#pragma once
// Scene: the root of what the director shows. It covers the design space (1024 x 768), ignores its
// anchor for its position and scales about its anchor, (0.5, 0.5) by default: the banner squeeze sets
// the anchor to (0.5, 1) and shrinks the vertical scale so the scene keeps its top edge.

#include "engine/core/Node.hpp"

namespace lumi {

class Scene : public Node {
public:
    static Ref<Scene> create();
    Scene();

    const char* typeName() const override { return "Scene"; }
};

}  // namespace lumi
