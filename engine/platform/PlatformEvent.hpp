#pragma once
// Input and window events as the engine sees them, free of SDL types.
//
// Pointer coordinates are window coordinates (origin top left, the units SDL reports the window size in);
// the runtime maps them into the design space. The mouse is pointer 0 while its left button is held;
// touch fingers get small ids from 1 upward for as long as they are down.

#include <cstdint>

namespace lumi {

enum class PlatformEventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    BackKey,  // Escape or the Android-style back key
    Resized,  // width/height: the new window size
    Exposed,  // the window's picture was lost (uncovered, mapped) and must be drawn again
    FocusLost,
    FocusGained,
    Minimized,
    Hidden,
    Restored,
    Shown,
    AppWillEnterBackground,
    AppDidEnterBackground,
    AppWillEnterForeground,
    AppDidEnterForeground,
    LowMemory,
    Quit,
    RenderTargetsReset,  // target textures lost their contents
    RenderDeviceReset,   // every texture is gone and must be re-created
};

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Quit;
    int pointerId = 0;
    float x = 0, y = 0;
    int width = 0, height = 0;
};

}  // namespace lumi
