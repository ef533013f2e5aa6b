#pragma once
// Buttons of a Menu.
//
//   MenuItem          base: call-back, enabled, selected (the finger is on it)
//   MenuItemImage     normal / selected / disabled images (files); the selected image shows while pressed
//   MenuItemToggle    cycles through sub-items on each activation, then calls back
//
// Call-backs get the item. An item's touch area is its bounding box in the menu's space.

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Sprite.hpp"

namespace lumi {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    static Ref<MenuItem> create(Callback callback = {});
    MenuItem();

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    // Runs the call-back when enabled.
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    // The touch area in the parent's space.
    Rect rect() const { return getBoundingBox(); }

    const char* typeName() const override { return "MenuItem"; }

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

class MenuItemImage : public MenuItem {
public:
    // Empty names mean no such image. A missing normal image gives an item of size 0.
    static Ref<MenuItemImage> create(std::string_view normalImage, std::string_view selectedImage,
                                     Callback callback = {});
    static Ref<MenuItemImage> create(std::string_view normalImage, std::string_view selectedImage,
                                     std::string_view disabledImage, Callback callback);

    void setNormalImage(std::string_view file);
    void setSelectedImage(std::string_view file);
    void setDisabledImage(std::string_view file);
    Sprite* getNormalImage() const { return m_normal.get(); }
    Sprite* getSelectedImage() const { return m_selectedImage.get(); }
    Sprite* getDisabledImage() const { return m_disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* typeName() const override { return "MenuItemImage"; }
    void describe(nlohmann::json& out) const override;

private:
    Ref<Sprite> makeImage(std::string_view file);
    void replaceImage(Ref<Sprite>& slot, std::string_view file);
    void updateImages();

    Ref<Sprite> m_normal, m_selectedImage, m_disabled;
};

class MenuItemToggle : public MenuItem {
public:
    static Ref<MenuItemToggle> create(Callback callback, std::vector<Ref<MenuItem>> items);

    void addSubItem(Ref<MenuItem> item);
    const std::vector<Ref<MenuItem>>& getSubItems() const { return m_items; }
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_index; }
    MenuItem* getSelectedItem() const;

    // Moves to the next sub-item, then calls back.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* typeName() const override { return "MenuItemToggle"; }

private:
    std::vector<Ref<MenuItem>> m_items;
    unsigned m_index = 0;
};

}  // namespace lumi
