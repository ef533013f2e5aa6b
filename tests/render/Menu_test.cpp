// Menus through the director's touch delivery: claiming and swallowing, selection while pressed,
// activation on release, toggles, and call-backs that tear the menu down.

#include "engine/render/Menu.hpp"

#include <gtest/gtest.h>

#include "engine/core/Layer.hpp"
#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

// Sends made-up touches through the director to a small tree, a layer holding a menu holding one
// button, and reads the outcome from two sides. The button's call-back raises a tap count, while
// the layer behind the menu counts the touches that reach it, so a claimed touch shows as a layer
// count that does not move. The fixture builds the tree afresh for each test and puts its menu at
// the origin, which makes item positions plain design coordinates.
class RecordingLayer : public Layer {
public:
    RecordingLayer() { setTouchEnabled(true); }
    void onTouchesBegan(const std::vector<Touch>& t) override { began += int(t.size()); }
    void onTouchesEnded(const std::vector<Touch>& t) override { ended += int(t.size()); }
    int began = 0, ended = 0;
};

// Touch handling needs no pixels: headless, with sizes from the image headers.
class MenuTest : public RenderTest {
protected:
    bool wantDevice() const override { return false; }
    void SetUp() override {
        // The base comes first: it insists on zero live objects and creates the scene the layer is
        // added to.
        RenderTest::SetUp();
        layer = makeRef<RecordingLayer>();
        scene->addChild(layer);
        button = MenuItemImage::create("button.png", "button_pressed.png", [this](MenuItem*) { ++taps; });
        button->setPosition(200, 150);  // 100 x 50, centred
        menu = Menu::create({button});
        menu->setPosition(0, 0);
        layer->addChild(menu);
        frames(1);
    }
    void TearDown() override {
        // The base TearDown expects zero live objects, so the fixture's references must go before
        // it. A test may have emptied some already, as the self-removing call-back below does.
        layer.reset(), menu.reset(), button.reset();
        RenderTest::TearDown();
    }
    void touch(TouchPhase phase, Vec2 p, int id = 0) {
        // All three points are p, so a Moved touch says nothing of where the finger was before;
        // the id ties it to its Began.
        Director::getInstance()->dispatchTouches(phase, {Touch{id, p, p, p}});
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }

    Ref<RecordingLayer> layer;
    Ref<Menu> menu;
    Ref<MenuItemImage> button;
    int taps = 0;
};

TEST_F(MenuTest, ATapOnAnItemIsSwallowedAndActivatesIt) {
    // The button covers x 150..250 and y 125..175, so this point is inside but off its centre.
    touch(TouchPhase::Began, {220, 160});
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_EQ(taps, 0) << "activation waits for the finger to lift";
    touch(TouchPhase::Ended, {220, 160});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    EXPECT_EQ(layer->began, 0);
    EXPECT_EQ(layer->ended, 0);
}

TEST_F(MenuTest, ATouchElsewhereGoesToTheLayer) {
    tap({600, 600});
    tap({251, 150});  // just right of the button's edge (150..250)
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(layer->began, 2);
    EXPECT_EQ(layer->ended, 2);
}

TEST_F(MenuTest, SlidingOffCancelsAndSlidingBackRestores) {
    touch(TouchPhase::Began, {200, 150});
    touch(TouchPhase::Moved, {400, 400});
    EXPECT_FALSE(button->isSelected());
    touch(TouchPhase::Ended, {400, 400});
    EXPECT_EQ(taps, 0);
    touch(TouchPhase::Began, {200, 150});
    touch(TouchPhase::Moved, {400, 400});
    // The menu keeps its claim while the finger is away: (210, 140) is inside the button again,
    // and the same touch selects it once more.
    touch(TouchPhase::Moved, {210, 140});
    EXPECT_TRUE(button->isSelected());
    touch(TouchPhase::Ended, {210, 140});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(layer->began, 0) << "a claimed touch never reaches the layer";
}

TEST_F(MenuTest, DisabledOrHiddenMenusLetTouchesThrough) {
    struct Row {
        const char* name;
        std::function<void()> apply, undo;
    };
    const Row rows[] = {
        {"item disabled", [&] { button->setEnabled(false); }, [&] { button->setEnabled(true); }},
        {"item hidden", [&] { button->setVisible(false); }, [&] { button->setVisible(true); }},
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"parent hidden", [&] { layer->setVisible(false); }, [&] { layer->setVisible(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int before = layer->began;
        row.apply();
        tap({200, 150});
        EXPECT_EQ(taps, 0);
        row.undo();
        // The hidden parent is the recording layer itself, so its count would say nothing about
        // touches passing the menu.
        if (std::string(row.name) != "parent hidden") {
            EXPECT_EQ(layer->began, before + 1);
        }
    }
    tap({200, 150});
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTest, DisabledImageShowsWhenDisabled) {
    auto item = MenuItemImage::create("button.png", "button_pressed.png", "white.png", {});
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    // white.png is 16 x 16, so this is the size of the normal picture, not of the disabled one.
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
}

TEST_F(MenuTest, ToggleCyclesThroughItsItems) {
    std::vector<unsigned> seen;
    auto on = MenuItemImage::create("button.png", "button.png");
    auto off = MenuItemImage::create("button_pressed.png", "button_pressed.png");
    auto toggle = MenuItemToggle::create(
        [&](MenuItem* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        {on, off});
    toggle->setPosition(600, 150);
    menu->addItem(toggle);
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
    tap({600, 150});
    tap({600, 150});
    tap({600, 150});
    // The index has moved by the time the call-back runs: from 0, the three taps report 1, 0, 1.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), off.get());
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
}

TEST_F(MenuTest, ACallBackMayRemoveItsOwnMenu) {
    button->setCallback([this](MenuItem*) {
        ++taps;
        // After these three lines the test holds neither menu nor button, although the touch that
        // activated the button is still being handled.
        menu->removeFromParent();
        menu.reset();
        button.reset();
    });
    tap({200, 150});
    EXPECT_EQ(taps, 1);
    tap({200, 150});
    EXPECT_EQ(layer->began, 1) << "the menu is gone: the layer gets the next tap";
}

// The menu's own position is its bottom-left corner, the screen centre by default.
TEST_F(MenuTest, DefaultMenuPositionIsTheScreenCentre) {
    int hits = 0;
    auto item = MenuItemImage::create("button.png", "", [&](MenuItem*) { ++hits; });
    auto centred = Menu::create({item});
    layer->addChild(centred);
    tap({512, 384});
    EXPECT_EQ(hits, 1);
    // The item was given no position, so its centre sits on the menu's origin: 512 - 50 = 462 and
    // 384 - 25 = 359.
    EXPECT_EQ(item->getWorldBoundingBox(), Rect(462, 359, 100, 50));
}

}  // namespace
}  // namespace lumi::testing
