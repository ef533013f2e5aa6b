#pragma once
// Layer: a full-window node that receives input. Touches arrive all at once: each phase carries the
// set of touches that changed (the game uses any one of them). The back key reaches every layer of
// the running scene that has it switched on. Both inputs start switched off.
//
// Like a scene, a layer covers the design space (content size 1024 x 768), ignores its anchor for its
// position (the position is its bottom-left corner) and scales and rotates about its centre.

#include <vector>

#include "engine/core/Node.hpp"
#include "engine/core/Touch.hpp"

namespace lumi {

class Layer : public Node {
public:
    static Ref<Layer> create();
    Layer();

    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setKeypadEnabled(bool enabled) { m_keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    virtual void onTouchesBegan(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onKeyBackClicked() {}

    const char* typeName() const override { return "Layer"; }
    void describe(nlohmann::json& out) const override;

private:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
};

}  // namespace lumi
