/*
 * Builds a scene as large as the configured design area; create() gives null when init() fails.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/AppConfig.hpp"

namespace lumi {

Ref<Scene> Scene::create() {
    auto scene = makeRef<Scene>();
    return scene->init() ? scene : nullptr;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(appConfig().designSize);
}

}  // namespace lumi
