#include "engine/runtime/FramePresenter.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"

namespace lumi {
namespace {

// The clinic's backdrop colour shows where nothing is drawn (never in a finished scene).
constexpr Color4B kClearColour{0, 0, 0, 255};

class RendererPresenter : public FramePresenter {
public:
    explicit RendererPresenter(Window* window) : m_window(window) {
        Renderer& r = Renderer::getInstance();
        if (window)
            r.setDevice(&window->device());
        else
            r.setOffscreenOnDemand(true);
    }
    ~RendererPresenter() override {
        Renderer& r = Renderer::getInstance();
        if (m_window) r.setDevice(nullptr);
    }
    void presentFrame(Scene* scene) override {
        if (!m_window) return;
        // A still screen is not drawn again: under software GL that would cost most of a core for
        // nothing. The simulation still runs every frame; anything that changes is drawn at once.
        if (Renderer::getInstance().drawFrameIfChanged(scene, kClearColour)) m_window->device().present();
    }
    void requestRedraw() override { Renderer::getInstance().requestRedraw(); }
    // Headless pictures are 1024 x 768; a window's are the size of the window, as the player sees it.
    bool saveScreenshot(Scene* scene, const std::string& path) override {
        if (m_window) {
            const PixelSize size = m_window->size();
            if (size.width > 0 && size.height > 0)
                return Renderer::getInstance().saveScreenshot(scene, path, size);
        }
        return Renderer::getInstance().saveScreenshot(scene, path);
    }
    void restoreTextures() override {
        // Headless runs draw on their own off-screen device, once one was made.
        GpuDevice* device = m_window ? &m_window->device() : Renderer::getInstance().currentDevice();
        if (device) device->markDeviceReset();
        Renderer::getInstance().requestRedraw();
    }

private:
    Window* m_window;
};

}  // namespace

std::unique_ptr<FramePresenter> FramePresenter::createForWindow(Window& window) {
    return std::make_unique<RendererPresenter>(&window);
}

std::unique_ptr<FramePresenter> FramePresenter::createOffscreen() {
    return std::make_unique<RendererPresenter>(nullptr);
}

}  // namespace lumi
