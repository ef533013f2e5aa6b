#include "engine/runtime/Application.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TransitionScene.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/platform/LargeBuffers.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/PictureDecoder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/FramePresenter.hpp"
#include "engine/runtime/FrameTimeLog.hpp"
#include "engine/runtime/InputRecorder.hpp"
#include "engine/runtime/ReplayPlayer.hpp"
#include "engine/runtime/StateDump.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/UserDefault.hpp"

#ifndef LUMI_DEFAULT_ASSETS_DIR
#define LUMI_DEFAULT_ASSETS_DIR "content/build/pack"
#endif
#ifndef LUMI_VERSION
#define LUMI_VERSION "0.1.0"
#endif

namespace lumi {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint32_t kHeadlessDefaultSeed = 20261223u;

struct MessageBoxRecord {
    double time;
    std::string title, text;
};

TouchPhase toTouchPhase(ReplayTouchPhase p) {
    switch (p) {
        case ReplayTouchPhase::Began: return TouchPhase::Began;
        case ReplayTouchPhase::Moved: return TouchPhase::Moved;
        case ReplayTouchPhase::Ended: return TouchPhase::Ended;
        case ReplayTouchPhase::Cancelled: return TouchPhase::Cancelled;
    }
    return TouchPhase::Cancelled;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

struct Application::Impl : ReplayTarget {
    Application* app = nullptr;
    ApplicationDelegate* delegate = nullptr;
    std::unique_ptr<Window> window;
    std::unique_ptr<FramePresenter> presenter;
    std::optional<ReplayPlayer> replay;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<FrameTimeLog> frameLog;
    std::vector<MessageBoxRecord> messageBoxes;
    bool inBackground = false;

    // --- what replays and the window's events both do ---
    void deliverTouches(TouchPhase phase, std::vector<Touch> touches) {
        if (recorder) recorder->touches(phase, touches, Director::getInstance()->getFrameCount());
        Director::getInstance()->dispatchTouches(phase, std::move(touches));
    }
    void backKey() {
        if (recorder) recorder->command("back", Director::getInstance()->getFrameCount());
        Director::getInstance()->dispatchBackKey();
    }
    void toBackground() {
        if (inBackground) return;
        inBackground = true;
        if (recorder) recorder->command("background", Director::getInstance()->getFrameCount());
        delegate->applicationDidEnterBackground();
    }
    void toForeground() {
        if (!inBackground) return;
        inBackground = false;
        if (recorder) recorder->command("foreground", Director::getInstance()->getFrameCount());
        delegate->applicationWillEnterForeground();
    }

    // --- ReplayTarget ---
    void replayTouches(ReplayTouchPhase phase, const std::vector<ReplayTouchPoint>& points) override {
        std::vector<Touch> touches;
        for (const auto& p : points) {
            Touch t;
            t.id = p.id;
            t.location = {p.x, p.y};
            touches.push_back(t);
        }
        Director::getInstance()->dispatchTouches(toTouchPhase(phase), std::move(touches));
    }
    void replayBackKey() override { Director::getInstance()->dispatchBackKey(); }
    void replayBackground() override { toBackground(); }
    void replayForeground() override { toForeground(); }
    void replayContextLost() override { restoreRenderContext(); }
    // The drawing context came back empty: textures are re-created on their next draw, the game is told.
    void restoreRenderContext() {
        if (presenter) presenter->restoreTextures();
        delegate->applicationDidRestoreRenderContext();
    }
    void replayHost(const std::string& method, const std::string& argument, bool) override {
        delegate->applicationDidReceiveHostNotification(method, argument);
    }
    bool replayScreenshot(const std::string& file) override { return app->saveScreenshot(file); }
    bool replayDump(const std::string& file) override { return StateDump::writeFile(file); }
    std::optional<Vec2> replayNodeCentre(const std::string& name) override {
        return nodeWorldCentre(Director::getInstance()->getRunningScene(), name);
    }

    void runFrame() {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = frameLog ? FrameTimeLog::threadCpuMs() : 0;
        delegate->applicationWillBeginFrame();
        Director::getInstance()->mainLoop(kFrameSeconds);
        HttpClient::getInstance().dispatchResponses();
        const double cpu1 = frameLog ? FrameTimeLog::threadCpuMs() : 0;
        if (window && presenter) presenter->presentFrame(Director::getInstance()->getRunningScene());
        if (frameLog) logFrame(wall0, cpu0, cpu1);
    }

    void logFrame(std::chrono::steady_clock::time_point wall0, double cpu0, double cpu1) {
        Director* director = Director::getInstance();
        FrameTimeSample s;
        s.frame = director->getFrameCount();
        s.updateCpuMs = cpu1 - cpu0;
        s.drawCpuMs = FrameTimeLog::threadCpuMs() - cpu1;
        s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
        Scene* scene = director->getRunningScene();
        if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
            s.changing = true;
            scene = t->getInScene();
            s.incomingVisible = scene && scene->isVisible();
        }
        s.scene = scene ? scene->typeName() : "";
        if (scene)
            for (const auto& c : scene->getChildren()) {  // the scene's layer names it
                s.scene = c->typeName();
                break;
            }
        if (window) {
            const RenderStats& r = Renderer::getInstance().lastFrameStats();
            s.screens = r.screensFilled();
            s.blendedScreens = r.targetPixels > 0 ? r.blendedPixels / r.targetPixels : 0;
            s.cleared = r.cleared;
        }
        frameLog->record(s);
    }

    // Window events: pointer positions go from window pixels (origin top left) to design units.
    void handleWindowEvents(bool& quit) {
        PlatformEvent e;
        while (window->pollEvent(e)) {
            switch (e.type) {
                case PlatformEventType::PointerDown:
                case PlatformEventType::PointerMove:
                case PlatformEventType::PointerUp:
                case PlatformEventType::PointerCancel: {
                    auto [w, h] = window->size();  // PixelSize
                    if (w <= 0 || h <= 0) break;
                    Touch t;
                    t.id = e.pointerId;
                    t.location = {e.x * 1024.0f / static_cast<float>(w),
                                  (static_cast<float>(h) - e.y) * 768.0f / static_cast<float>(h)};
                    TouchPhase phase = e.type == PlatformEventType::PointerDown   ? TouchPhase::Began
                                       : e.type == PlatformEventType::PointerMove ? TouchPhase::Moved
                                       : e.type == PlatformEventType::PointerUp   ? TouchPhase::Ended
                                                                                  : TouchPhase::Cancelled;
                    deliverTouches(phase, {t});
                    break;
                }
                case PlatformEventType::BackKey: backKey(); break;
                case PlatformEventType::FocusLost:
                case PlatformEventType::Minimized:
                case PlatformEventType::Hidden:
                case PlatformEventType::AppDidEnterBackground: toBackground(); break;
                case PlatformEventType::FocusGained:
                case PlatformEventType::Restored:
                case PlatformEventType::Shown:
                case PlatformEventType::AppDidEnterForeground: toForeground(); break;
                case PlatformEventType::RenderTargetsReset:
                case PlatformEventType::RenderDeviceReset:
                    restoreRenderContext();
                    break;
                case PlatformEventType::Quit: quit = true; break;
                default: break;
            }
        }
    }
};

Application* Application::getInstance() {
    static Application app;
    return &app;
}

Application::Application() : m_impl(std::make_unique<Impl>()) { m_impl->app = this; }
Application::~Application() = default;

std::string Application::deviceLanguageCode() const {
    if (!m_options.lang.empty()) {
        std::string code;
        for (char c : m_options.lang) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return code;
    }
    std::string system = systemLanguageCode();
    return system.empty() ? "en" : system;
}

void Application::showMessageBox(const std::string& title, const std::string& text) {
    logLine("message box: %s: %s", title.c_str(), text.c_str());
    m_impl->messageBoxes.push_back({Director::getInstance()->getTotalTime(), title, text});
    if (!isHeadless()) showSystemMessageBox(title, text);
}

bool Application::saveScreenshot(const std::string& path) {
    if (!m_impl->presenter) m_impl->presenter = FramePresenter::createOffscreen();
    if (!m_impl->presenter) {
        logLine("screenshot: no renderer available for %s", path.c_str());
        return false;
    }
    return m_impl->presenter->saveScreenshot(Director::getInstance()->getRunningScene(), path);
}

int Application::run(int argc, char** argv, ApplicationDelegate& delegate) {
    useMappedLargeBuffers();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "lumivessa: %s\n", parsed.error.c_str());
        return 2;
    }
    m_options = *parsed.options;
    if (m_options.help) {
        std::fputs(commandLineUsage().c_str(), stdout);
        return 0;
    }
    if (m_options.version) {
        std::printf("lumivessa %s\n", LUMI_VERSION);
        return 0;
    }

    Impl& impl = *m_impl;
    impl.delegate = &delegate;

    if (!m_options.replayFile.empty()) {
        auto text = readWholeFile(m_options.replayFile);
        if (!text) {
            std::fprintf(stderr, "lumivessa: cannot read replay %s\n", m_options.replayFile.c_str());
            return 2;
        }
        ReplayParseResult script = parseReplayScript(*text);
        if (script.error) {
            std::fprintf(stderr, "lumivessa: %s: %s\n", m_options.replayFile.c_str(), script.error->c_str());
            return 2;
        }
        impl.replay.emplace(std::move(script.commands), kFrameSeconds);
    }

    // Randomness: replays must repeat exactly, so headless runs default to a fixed seed.
    uint32_t seed = m_options.seed.value_or(
        m_options.headless ? kHeadlessDefaultSeed
                           : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    seedRandom(seed);

    // Where content and settings live.
    std::string assets = m_options.assetsDir;
    if (assets.empty())
        if (const char* env = std::getenv("LUMI_ASSETS"); env && *env) assets = env;
    if (assets.empty()) assets = LUMI_DEFAULT_ASSETS_DIR;
    std::string data = m_options.dataDir;
    if (data.empty()) data = userDataDirectory("tobrenza", "lumivessa");
    if (data.empty()) data = "./lumivessa-data";
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) logLine("runtime: cannot create data directory %s: %s", data.c_str(), ec.message().c_str());
    FileUtils::getInstance()->setAssetsDirectory(assets);
    FileUtils::getInstance()->setWritablePath(data);
    if (!std::filesystem::is_directory(assets, ec))
        logLine("runtime: assets directory %s not found; every content file will be missing", assets.c_str());

    Director* director = Director::getInstance();
    auto clock = [director] { return director->getTotalTime(); };
    AudioEngine::getInstance()->setClock(clock);
    HttpClient::getInstance().setClock(clock);

    if (!m_options.headless) {
        impl.window = Window::create();
        if (!impl.window) {
            std::fprintf(stderr, "lumivessa: no display to open a window on (use --headless)\n");
            return 1;
        }
        impl.presenter = FramePresenter::createForWindow(*impl.window);
        AudioEngine::getInstance()->openDevice();
    } else {
        // Headless: render targets and screenshots still get real pixels, from an off-screen device made
        // the first time they are needed.
        impl.presenter = FramePresenter::createOffscreen();
    }
    if (!m_options.recordFile.empty()) {
        impl.recorder = InputRecorder::open(m_options.recordFile);
        if (!impl.recorder) {
            std::fprintf(stderr, "lumivessa: cannot write %s\n", m_options.recordFile.c_str());
            return 2;
        }
    }

    if (!m_options.frameTimesFile.empty()) {
        impl.frameLog = FrameTimeLog::open(m_options.frameTimesFile);
        if (!impl.frameLog) {
            std::fprintf(stderr, "lumivessa: cannot write %s\n", m_options.frameTimesFile.c_str());
            return 2;
        }
    }

    StateDump::addSection("message_boxes", [&impl] {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& m : impl.messageBoxes) list.push_back({{"time", m.time}, {"title", m.title}, {"text", m.text}});
        return list;
    });

    int exitCode = 0;
    if (!delegate.applicationDidFinishLaunching()) {
        logLine("runtime: the game did not start");
        exitCode = 1;
    } else {
        using clockType = std::chrono::steady_clock;
        auto nextFrame = clockType::now();
        bool quit = false;
        bool replayDone = !impl.replay;
        while (!quit && !m_quitRequested) {
            if (impl.window) impl.handleWindowEvents(quit);
            if (!replayDone) {
                auto status = impl.replay->playUntilNextFrame(impl);
                if (status == ReplayPlayer::Status::Failed) {
                    std::fprintf(stderr, "lumivessa: %s: %s\n", m_options.replayFile.c_str(),
                                 impl.replay->error().c_str());
                    exitCode = 2;
                    break;
                }
                if (status == ReplayPlayer::Status::Finished) {
                    replayDone = true;
                    // Headless runs end with their script; a window stays open for the player
                    // unless the script said quit.
                    if (m_options.headless || impl.replay->quitRequested()) break;
                }
            } else if (m_options.headless && !m_options.frames) {
                // Nothing drives a headless run without a script or a frame limit: one frame and done.
                impl.runFrame();
                break;
            }
            impl.runFrame();
            if (m_options.frames && director->getFrameCount() >= *m_options.frames) break;
            if (impl.window) {
                nextFrame += std::chrono::microseconds(16667);
                auto now = clockType::now();
                if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
                else if (now - nextFrame > std::chrono::milliseconds(100)) nextFrame = now;  // fell behind
            }
        }
    }

    if (!m_options.dumpFile.empty() && !StateDump::writeFile(m_options.dumpFile)) exitCode = exitCode ? exitCode : 1;

    // Orderly shutdown: no request may hold the exit, no scene outlives the director.
    HttpClient::getInstance().shutdown();
    director->end();
    AudioEngine::getInstance()->closeDevice();
    impl.recorder.reset();
    impl.frameLog.reset();
    impl.presenter.reset();
    PictureDecoder::instance().shutdown();  // no decode may run while the libraries close
    TextureCache::getInstance()->removeAllTextures();
    Renderer::getInstance().releaseOwnedDevice();
    impl.window.reset();
    StateDump::clearSections();
    return exitCode;
}

}  // namespace lumi
