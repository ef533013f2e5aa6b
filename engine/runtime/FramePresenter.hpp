#pragma once
// Draws frames of the running scene: into the window, or off-screen for screenshots (also headless).

#include <memory>
#include <string>

namespace lumi {

class Scene;
class Window;

class FramePresenter {
public:
    static std::unique_ptr<FramePresenter> createForWindow(Window& window);
    // An off-screen 1024 x 768 target; nothing (logged) when no GPU device can be made.
    static std::unique_ptr<FramePresenter> createOffscreen();
    virtual ~FramePresenter() = default;

    // Draws and presents the frame; a window frame that would look as the one on screen is skipped.
    virtual void presentFrame(Scene* scene) = 0;
    // The next frame is drawn even if nothing in it changed (window exposed or resized).
    virtual void requestRedraw() = 0;
    virtual bool saveScreenshot(Scene* scene, const std::string& path) = 0;
    // Re-creates textures after the drawing context was lost.
    virtual void restoreTextures() = 0;
};

}  // namespace lumi
