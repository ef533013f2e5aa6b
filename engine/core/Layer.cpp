/*
 * Sets a layer's geometry in the constructor, before init() runs, so appConfig() must hold the
 * design size by then, and reports its input switches as JSON.
 */
#include "engine/core/Layer.hpp"

#include "engine/core/AppConfig.hpp"

#include <nlohmann/json.hpp>

namespace lumi {

Ref<Layer> Layer::create() {
    auto layer = makeRef<Layer>();
    return layer->init() ? layer : nullptr;
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(appConfig().designSize);
}

void Layer::describe(nlohmann::json& out) const {
    out["touchEnabled"] = m_touchEnabled;
    out["keypadEnabled"] = m_keypadEnabled;
}

}  // namespace lumi
