#pragma once
// A menu of buttons. It claims touches with menu priority (before any layer sees them): a touch that
// begins on an enabled, visible item is swallowed; the item shows its selected state while the finger is
// on it and is activated when the finger lifts over it. A touch that begins elsewhere is left alone.
//
// Like a full-screen layer its position is where its bottom-left corner goes, default (512, 384): items
// are placed relative to the screen centre until the menu is moved (scenes usually set (0, 0)).

#include <vector>

#include "engine/core/Node.hpp"
#include "engine/core/TouchHandler.hpp"
#include "engine/render/MenuItem.hpp"

namespace lumi {

class Menu : public Node, public TouchHandler {
public:
    static Ref<Menu> create();
    static Ref<Menu> create(std::vector<Ref<MenuItem>> items);
    Menu();

    void addItem(Ref<MenuItem> item, int z = 0);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Lines the items up through the menu's origin with `padding` between them.
    void alignItemsHorizontally(float padding = 5);
    void alignItemsVertically(float padding = 5);

    TouchHandler* getTouchHandler() override { return this; }
    bool isTouchHandlerEnabled() const override { return m_enabled; }
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onExit() override;

    const char* typeName() const override { return "Menu"; }

private:
    MenuItem* itemForTouch(const Touch& touch);
    bool visibleUpToRoot() const;

    bool m_enabled = true;
    Ref<MenuItem> m_selected;
    int m_trackedTouch = -1;
};

}  // namespace lumi
