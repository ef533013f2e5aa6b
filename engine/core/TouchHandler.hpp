#pragma once
// Touch claimers with priority (menus of buttons). A node offers one through Node::getTouchHandler().
//
// At touch began the director offers every new touch to the enabled handlers of the running scene,
// lowest priority value first (ties: the node drawn on top first). The first handler that returns true
// from onTouchBegan owns that touch: it alone gets its moves and its end or cancel, and the layers never
// see it (the touch is swallowed). Touches nobody claims go to the touch-enabled layers as sets.

#include "engine/core/Touch.hpp"

namespace lumi {

class TouchHandler {
public:
    static constexpr int kMenuPriority = -128;

    virtual ~TouchHandler() = default;
    virtual int getTouchPriority() const { return kMenuPriority; }
    // A disabled handler is skipped at touch began (touches it already owns still reach it).
    virtual bool isTouchHandlerEnabled() const { return true; }
    virtual bool onTouchBegan(const Touch& touch) = 0;
    virtual void onTouchMoved(const Touch& touch) { (void)touch; }
    virtual void onTouchEnded(const Touch& touch) { (void)touch; }
    virtual void onTouchCancelled(const Touch& touch) { (void)touch; }
};

}  // namespace lumi
