/*
 * Routes one finger at a time to the buttons that are its direct children. onTouchBegan picks an
 * item and records the touch id; move, end and cancel ignore other ids. Between them m_selected
 * holds the item under the finger, or nothing while it is off the items, and lifting over an item
 * activates it. The align methods only set positions once, so they have to be called again after
 * items are added or resized.
 */
#include "engine/render/Menu.hpp"

#include "engine/core/AppConfig.hpp"
#include "engine/render/Renderer.hpp"

namespace lumi {

Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    const Size design = appConfig().designSize;
    setContentSize(design);
    setPosition(design.width / 2, design.height / 2);
}

Ref<Menu> Menu::create() { return makeRef<Menu>(); }

Ref<Menu> Menu::create(std::vector<Ref<MenuItem>> items) {
    Ref<Menu> m = makeRef<Menu>();
    for (auto& i : items) m->addItem(std::move(i));
    return m;
}

void Menu::addItem(Ref<MenuItem> item, int z) {
    if (item) addChild(std::move(item), z);
}

bool Menu::visibleUpToRoot() const {
    // An item's own flag says nothing about its ancestors, so a menu inside a hidden node has to
    // be ruled out here.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Topmost first: the last child in drawing order wins where items overlap.
MenuItem* Menu::itemForTouch(const Touch& touch) {
    Vec2 p = convertToNodeSpace(touch.getLocation());
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& touch) {
    // A value of -1 means no touch is tracked, which relies on touch ids being zero or above. A
    // second finger is refused until the first ends.
    if (!m_enabled || m_trackedTouch >= 0 || !visibleUpToRoot()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_selected = Ref<MenuItem>(item);
    m_trackedTouch = touch.getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (touch.getId() != m_trackedTouch) return;
    MenuItem* item = itemForTouch(touch);
    // The tracked id stays when the finger leaves the items, so sliding back, or on to another
    // item, selects again.
    if (item == m_selected.get()) return;
    if (m_selected) m_selected->unselected();
    m_selected = Ref<MenuItem>(item);
    if (item) item->selected();
}

void Menu::onTouchEnded(const Touch& touch) {
    if (touch.getId() != m_trackedTouch) return;
    m_trackedTouch = -1;
    // The tracking state is emptied before the call-back runs, so an onExit it causes finds
    // nothing left to undo. Unselecting comes before activating because a toggle passes it to the
    // sub-item it shows at that moment.
    Ref<MenuItem> item = std::move(m_selected);
    m_selected.reset();
    if (!item) return;
    Ref<Menu> keep(this);  // the call-back may take the menu down with its scene
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (touch.getId() != m_trackedTouch) return;
    m_trackedTouch = -1;
    if (m_selected) m_selected->unselected();
    m_selected.reset();
}

void Menu::onExit() {
    // A touch still tracked here may not get its end event, and a leftover id would make
    // onTouchBegan refuse every later touch.
    if (m_selected) m_selected->unselected();
    m_selected.reset();
    m_trackedTouch = -1;
    Node::onExit();
}

void Menu::alignItemsHorizontally(float padding) {
    // Starting at minus one padding leaves gaps only between items. Widths 100 and 50 with padding
    // 5 total 155, so x starts at -77.5 and the centres land at -27.5 and 52.5.
    float width = -padding;
    for (auto& c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (auto& c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVertically(float padding) {
    float height = -padding;
    for (auto& c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    // Starts at the top edge and works down, so the first child is uppermost. Heights 40 and 20
    // with padding 5 give centres at 12.5 and -22.5.
    float y = height / 2;
    for (auto& c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

}  // namespace lumi
