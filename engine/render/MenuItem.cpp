/*
 * Implements what a button does when pressed, released, enabled or activated. The base class keeps
 * the flags and runs the call-back; the image variant keeps up to three sprites as children and
 * shows the one that fits the flags. The toggle holds its choices in a list and has just the
 * current one as a child, passing pressed and enabled states on to them. Sub-items are not
 * activated themselves: the toggle's own call-back reports the change.
 */
#include "engine/render/MenuItem.hpp"

#include <nlohmann/json.hpp>

namespace lumi {

// ---- MenuItem ----

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

Ref<MenuItem> MenuItem::create(Callback callback) {
    Ref<MenuItem> item = makeRef<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    Ref<MenuItem> keep(this);  // the call-back may remove the item (or the whole scene)
    Callback cb = m_callback;  // and may replace the call-back while it runs
    cb(this);
}

// ---- MenuItemImage ----

Ref<MenuItemImage> MenuItemImage::create(std::string_view normalImage, std::string_view selectedImage,
                                         Callback callback) {
    return create(normalImage, selectedImage, {}, std::move(callback));
}

Ref<MenuItemImage> MenuItemImage::create(std::string_view normalImage, std::string_view selectedImage,
                                         std::string_view disabledImage, Callback callback) {
    Ref<MenuItemImage> item = makeRef<MenuItemImage>();
    item->setCallback(std::move(callback));
    item->setNormalImage(normalImage);
    item->setSelectedImage(selectedImage);
    item->setDisabledImage(disabledImage);
    return item;
}

Ref<Sprite> MenuItemImage::makeImage(std::string_view file) {
    if (file.empty()) return nullptr;
    Ref<Sprite> s = Sprite::create(file);
    // Anchored at its bottom-left corner, the sprite covers the item from the item's own origin.
    s->setAnchorPoint({0, 0});
    return s;
}

void MenuItemImage::replaceImage(Ref<Sprite>& slot, std::string_view file) {
    // The old sprite has to go before the slot is overwritten, since the slot is how the item
    // finds it. The new one is added without regard to the current state, so each caller runs
    // updateImages afterwards.
    if (slot) removeChild(slot.get());
    slot = makeImage(file);
    if (slot) addChild(slot);
}

void MenuItemImage::setNormalImage(std::string_view file) {
    replaceImage(m_normal, file);
    // The normal image alone sets the size and with it the touch area; a larger pressed image does
    // not widen it.
    setContentSize(m_normal ? m_normal->getContentSize() : Size());
    updateImages();
}

void MenuItemImage::setSelectedImage(std::string_view file) {
    replaceImage(m_selectedImage, file);
    updateImages();
}

void MenuItemImage::setDisabledImage(std::string_view file) {
    replaceImage(m_disabled, file);
    updateImages();
}

// One image at a time: disabled beats selected beats normal, each only when present.
void MenuItemImage::updateImages() {
    // The normal image is the fallback: a disabled item without a disabled image shows it, even if
    // still marked selected. If the fallback is missing as well, show is null and the loop hides
    // whatever sprites exist.
    Sprite* show = m_normal.get();
    if (!isEnabled() && m_disabled)
        show = m_disabled.get();
    else if (isEnabled() && isSelected() && m_selectedImage)
        show = m_selectedImage.get();
    for (Sprite* s : {m_normal.get(), m_selectedImage.get(), m_disabled.get()})
        if (s) s->setVisible(s == show);
}

void MenuItemImage::selected() {
    // The base call comes first because updateImages reads the flag it sets.
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemImage::describe(nlohmann::json& out) const {
    MenuItem::describe(out);
    if (m_normal) out["texture"] = m_normal->getTextureFileName();
}

// ---- MenuItemToggle ----

Ref<MenuItemToggle> MenuItemToggle::create(Callback callback, std::vector<Ref<MenuItem>> items) {
    Ref<MenuItemToggle> t = makeRef<MenuItemToggle>();
    t->setCallback(std::move(callback));
    for (auto& i : items) t->addSubItem(std::move(i));
    t->setSelectedIndex(0);
    return t;
}

void MenuItemToggle::addSubItem(Ref<MenuItem> item) {
    if (!item) return;
    m_items.push_back(std::move(item));
    // The first sub-item is chosen at once, so a toggle filled one by one has a size and something
    // to show without a call to setSelectedIndex.
    if (m_items.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_index < m_items.size() ? m_items[m_index].get() : nullptr;
}

// Only the chosen sub-item is a child; the toggle takes its size.
void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (m_items.empty()) return;
    // Too large an index is clamped, not wrapped: 7 with three sub-items selects the last, 2.
    if (index >= m_items.size()) index = unsigned(m_items.size() - 1);
    // Done while m_index still names the old sub-item. The parent test covers the first selection,
    // when that sub-item is in the list but not yet a child. Choosing the current index again
    // removes it and adds it back.
    if (MenuItem* old = getSelectedItem(); old && old->getParent() == this) removeChild(old, false);
    m_index = index;
    MenuItem* item = m_items[m_index].get();
    addChild(m_items[m_index]);
    Size s = item->getContentSize();
    setContentSize(s);
    // Sub-items have a centred anchor by default, so the middle of the toggle makes them fill it
    // exactly.
    item->setPosition(s.width / 2, s.height / 2);
}

void MenuItemToggle::activate() {
    // Tested here as well as in the base method, which would refuse only after the index had
    // moved. The step wraps, so index 2 of three goes to 0, and it happens even without a
    // call-back. A call-back that reads getSelectedIndex gets the new choice.
    if (!isEnabled()) return;
    if (!m_items.empty()) setSelectedIndex(unsigned((m_index + 1) % m_items.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Only the sub-item on show gets the pressed state.
    if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are included, because any of them may be shown later and must then match
    // the toggle.
    for (auto& i : m_items) i->setEnabled(enabled);
}

}  // namespace lumi
