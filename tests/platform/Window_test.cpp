// Translation of SDL's events into the engine's platform events. The test feeds SDL's queue directly.

#include "engine/platform/Window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumi {
namespace {

// Each test gets its own hidden 400 x 300 window, the size from which the expected finger
// coordinates are worked out.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions opt;
        opt.width = 400;
        opt.height = 300;
        opt.hidden = true;
        opt.vsync = false;
        window = Window::create(opt);
        ASSERT_TRUE(window);
        // Opening a window can queue events of its own; they are dropped here so that the tests
        // count only what they push.
        drain();
    }
    // Polls until the queue is empty and keeps the order of the events. Polling is also when the
    // window acts on events it keeps to itself, so tests drain before they look at its state.
    std::vector<PlatformEvent> drain() {
        std::vector<PlatformEvent> out;
        PlatformEvent e;
        while (window->pollEvent(e)) out.push_back(e);
        return out;
    }
    // SDL copies the event into its queue, so passing the address of the local parameter is
    // enough.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // SDL_Event is a union, so the coordinates must go into the member that belongs to the type.
    // For motion, `button` is ignored.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, not in pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    std::unique_ptr<Window> window;
};

// Six events go in and three come out: the hover, the right button and the echo leave no trace.
// The right press comes first to show that it does not start a pointer that the left press would
// then find held.
TEST_F(WindowTest, MouseIsPointerZeroWhileTheLeftButtonIsHeld) {
    using T = PlatformEventType;
    push(mouse(SDL_MOUSEMOTION, 5, 5));  // hover: no touch
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouse(SDL_MOUSEMOTION, 15, 25));
    push(mouse(SDL_MOUSEBUTTONUP, 16, 26));
    // SDL marks mouse events it makes up from touches with this id. The finger events already
    // report the touch, so letting these through would count it twice.
    push(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // echo of a touch
    auto ev = drain();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, T::PointerDown);
    EXPECT_EQ(ev[1].type, T::PointerMove);
    EXPECT_EQ(ev[2].type, T::PointerUp);
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_FLOAT_EQ(ev[1].x, 15);
    EXPECT_FLOAT_EQ(ev[1].y, 25);
}

// Ids start at 1 because 0 is the mouse. Finger 9001 gets 1 and finger 77 gets 2; once 9001 lifts,
// finger 5 takes 1 while 77 still holds 2. The motion of the unknown finger is dropped, which
// leaves five events out of six.
TEST_F(WindowTest, FingersGetSmallIdsInWindowUnits) {
    using T = PlatformEventType;
    push(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 77, 0.25f, 0.0f));
    push(finger(SDL_FINGERMOTION, 9001, 0.75f, 1.0f));
    push(finger(SDL_FINGERUP, 9001, 0.75f, 1.0f));
    push(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));       // reuses the freed id
    push(finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f));  // never went down
    auto ev = drain();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].pointerId, 1);
    EXPECT_EQ(ev[1].pointerId, 2);
    EXPECT_EQ(ev[2].type, T::PointerMove);
    EXPECT_EQ(ev[2].pointerId, 1);
    // 0.75 of the width 400 is 300, and 1.0 of the height 300 is 300 as well.
    EXPECT_FLOAT_EQ(ev[2].x, 300);
    EXPECT_FLOAT_EQ(ev[2].y, 300);
    EXPECT_EQ(ev[3].type, T::PointerUp);
    EXPECT_EQ(ev[4].pointerId, 1);
    EXPECT_FLOAT_EQ(ev[1].x, 100);
}

// Nine events go in and seven come out: the repeated escape and the letter key give nothing, while
// escape and the Android back key both become BackKey.
TEST_F(WindowTest, KeysAndAppEvents) {
    using T = PlatformEventType;
    push(key(SDLK_ESCAPE));
    push(key(SDLK_ESCAPE, 1));  // auto-repeat is not a second press
    push(key(SDLK_AC_BACK));
    push(key(SDLK_a));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 640, e.window.data2 = 480;
    push(e);
    e = SDL_Event{};
    e.type = SDL_APP_DIDENTERBACKGROUND;
    push(e);
    e.type = SDL_RENDER_TARGETS_RESET;
    push(e);
    e.type = SDL_QUIT;
    push(e);
    auto ev = drain();
    std::vector<T> types;
    for (auto& x : ev) types.push_back(x.type);
    std::vector<T> want = {
        T::BackKey, T::BackKey, T::FocusLost, T::Resized, T::AppDidEnterBackground, T::RenderTargetsReset,
        T::Quit};
    EXPECT_EQ(types, want);
    // The comparison above prints both lists when they differ; this one stops the test before
    // ev[3] is read from a list that is too short.
    ASSERT_EQ(ev.size(), want.size());
    EXPECT_EQ(ev[3].width, 640);
    EXPECT_EQ(ev[3].height, 480);
}

TEST_F(WindowTest, FullScreenCoversTheDisplayAndComesBackToTheSameWindow) {
    // Under xvfb-run there is no window manager: the window must cover the display by itself.
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    const PixelSize before = window->size();
    // The second round starts from a restored window, so a size that is not put back exactly shows
    // up.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->toggleFullscreen();
        drain();
        EXPECT_TRUE(window->isFullscreen());
        EXPECT_EQ(window->size().width, bounds.w);
        EXPECT_EQ(window->size().height, bounds.h);
        window->toggleFullscreen();
        drain();
        EXPECT_FALSE(window->isFullscreen());
        EXPECT_EQ(window->size().width, before.width);
        EXPECT_EQ(window->size().height, before.height);
    }
}

// The key is used up while polling: no event reaches the caller, yet the mode has changed once
// drain() returns.
TEST_F(WindowTest, F11TogglesFullscreenInsideTheWindow) {
    bool before = window->isFullscreen();
    push(key(SDLK_F11));
    EXPECT_TRUE(drain().empty());
    EXPECT_NE(window->isFullscreen(), before);
    window->toggleFullscreen();
    EXPECT_EQ(window->isFullscreen(), before);
}

}  // namespace
}  // namespace lumi
