#include "engine/runtime/Application.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/AppConfig.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TransitionScene.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/platform/FrameLoop.hpp"
#include "engine/platform/LargeBuffers.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "engine/platform/Window.hpp"
#ifdef LUMI_WEB
#include "engine/platform/web/BrowserPage.hpp"
#endif
#include "engine/render/PictureDecoder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/FramePresenter.hpp"
#include "engine/runtime/FrameTimeLog.hpp"
#include "engine/runtime/InputRecorder.hpp"
#include "engine/runtime/LibraryPreloader.hpp"
#include "engine/runtime/ReplayPlayer.hpp"
#include "engine/runtime/StateDump.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/UserDefault.hpp"

#ifndef LUMI_DEFAULT_ASSETS_DIR
#define LUMI_DEFAULT_ASSETS_DIR "content/build/pack"
#endif
// Where the content pack lies from the program's own folder (the build tree's layout).
#ifndef LUMI_PACK_FROM_PROGRAM
#define LUMI_PACK_FROM_PROGRAM "../content/build/pack"
#endif
#ifndef LUMI_VERSION
#define LUMI_VERSION "0.1.0"
#endif

namespace lumi {
namespace {

// Scene changes and busy scenes free blocks all through the heap, and glibc keeps their pages (a level
// left 30 MB of them resident). A window hands them back after the frame of each scene swap and every two
// seconds, after drawing: about a millisecond, counted in the frame's drawing time.
struct HeapTrim {
    static constexpr int kFramesBetween = 120;
    bool swapped = false;
    bool firstSceneShown = false;
    int frames = 0;
    // The first scene replaces none: its swap leaves nothing to hand back.
    void sceneSwapped() {
        swapped = firstSceneShown;
        firstSceneShown = true;
    }
    void afterFrame() {
        if (!std::exchange(swapped, false) && ++frames < kFramesBetween) return;
        frames = 0;
        returnFreeHeapPages();
    }
};
HeapTrim heapTrim;

constexpr uint32_t kHeadlessDefaultSeed = 20261223u;

struct MessageBoxRecord {
    double time;
    std::string title, text;
};

TouchPhase toTouchPhase(ReplayTouchPhase p) {
    switch (p) {
        case ReplayTouchPhase::Began:
            return TouchPhase::Began;
        case ReplayTouchPhase::Moved:
            return TouchPhase::Moved;
        case ReplayTouchPhase::Ended:
            return TouchPhase::Ended;
        case ReplayTouchPhase::Cancelled:
            return TouchPhase::Cancelled;
    }
    return TouchPhase::Cancelled;
}

// The content pack when no option or variable names one: beside the program first (so the game starts
// from any working directory), then the working directory's own copy.
std::string defaultAssetsDirectory() {
    std::error_code ec;
    const std::string programDir = executableDirectory();
    if (!programDir.empty()) {
        for (const char* relative : {"pack", LUMI_PACK_FROM_PROGRAM}) {
            std::filesystem::path candidate = std::filesystem::path(programDir) / relative;
            if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal().string();
        }
    }
    return LUMI_DEFAULT_ASSETS_DIR;
}

// Requests still in flight at exit get a short while to finish, so the last screen view of a session
// is not lost; one that hangs is cut off by the shutdown after it.
void finishRequestsInFlight(std::chrono::milliseconds grace) {
    HttpClient& http = HttpClient::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (http.getPendingCount() > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        http.waitForResponses(left);
        http.dispatchResponses();
    }
}

// Far above any script written by hand or recorded (the monkey's 30-minute script is about 1 MB).
constexpr std::uintmax_t kMaxReplayBytes = 64u << 20;

// A replay script: a regular file of at most kMaxReplayBytes (/dev/zero or a pipe would be read forever).
// Nothing, and `error` says why, otherwise.
std::optional<std::string> readReplayFile(const std::string& path, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read replay " + path;
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "replay " + path + " is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read replay " + path;
        return std::nullopt;
    }
    // The size is checked while reading too: the file may grow after it was looked at.
    std::string text;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxReplayBytes) {
            error = "replay " + path + " is larger than " + std::to_string(kMaxReplayBytes >> 20) + " MB";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = "cannot read replay " + path;
        return std::nullopt;
    }
    return text;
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
    std::chrono::steady_clock::time_point inputWall0;
    double inputCpu0 = 0;
    bool inputBegun = false;
    std::vector<MessageBoxRecord> messageBoxes;
    LibraryPreloader lateLibraries;
    bool inBackground = false;
    bool replayDone = true;
    int exitCode = 0;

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
        // A phone may end an app in the background without a word: what is marked is written now.
        UserDefault::getInstance()->writePendingChanges();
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

    // Where the frame's input began: the touches and keys of a frame (a tap that builds the next scene)
    // count in its update, before the director's own.
    void beginFrameInput() {
        inputWall0 = std::chrono::steady_clock::now();
        inputCpu0 = frameLog ? FrameTimeLog::threadCpuMs() : 0;
        inputBegun = true;
    }

    void runFrame() {
        if (!inputBegun) beginFrameInput();
        inputBegun = false;
        const auto wall0 = inputWall0;
        const double cpu0 = inputCpu0;
        // The first frame is on the screen and the game runs on: sound and text may load beside it.
        if (window && Director::getInstance()->getFrameCount() > 0) lateLibraries.start();
        delegate->applicationWillBeginFrame();
        Director::getInstance()->mainLoop(appConfig().frameSeconds());
        HttpClient::getInstance().dispatchResponses();
        const double cpu1 = frameLog ? FrameTimeLog::threadCpuMs() : 0;
        if (window && presenter) presenter->presentFrame(Director::getInstance()->getRunningScene());
        if (window) UserDefault::getInstance()->writePendingChanges();
        if (window) heapTrim.afterFrame();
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
                    t.location = Renderer::windowToDesign({e.x, e.y}, {w, h});
                    TouchPhase phase = e.type == PlatformEventType::PointerDown   ? TouchPhase::Began
                                       : e.type == PlatformEventType::PointerMove ? TouchPhase::Moved
                                       : e.type == PlatformEventType::PointerUp   ? TouchPhase::Ended
                                                                                  : TouchPhase::Cancelled;
                    deliverTouches(phase, {t});
                    break;
                }
                case PlatformEventType::BackKey:
                    backKey();
                    break;
                case PlatformEventType::Resized:
                case PlatformEventType::Exposed:
                    if (presenter) presenter->requestRedraw();
                    break;
                case PlatformEventType::FocusLost:
                case PlatformEventType::Minimized:
                case PlatformEventType::Hidden:
                case PlatformEventType::AppDidEnterBackground:
                    toBackground();
                    break;
                case PlatformEventType::FocusGained:
                case PlatformEventType::Restored:
                case PlatformEventType::Shown:
                case PlatformEventType::AppDidEnterForeground:
                    if (presenter) presenter->requestRedraw();
                    toForeground();
                    break;
                case PlatformEventType::RenderTargetsReset:
                case PlatformEventType::RenderDeviceReset:
                    restoreRenderContext();
                    break;
                case PlatformEventType::Quit:
                    quit = true;
                    break;
                default:
                    break;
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
        std::fprintf(stderr, "%s: %s\n", appConfig().productName.c_str(), parsed.error.c_str());
        return 2;
    }
    m_options = *parsed.options;
    if (m_options.help) {
        std::fputs(commandLineUsage().c_str(), stdout);
        return 0;
    }
    if (m_options.version) {
        std::printf("%s %s\n", appConfig().productName.c_str(), LUMI_VERSION);
        return 0;
    }

    Impl& impl = *m_impl;
    impl.delegate = &delegate;

    if (!m_options.replayFile.empty()) {
        std::string readError;
        auto text = readReplayFile(m_options.replayFile, readError);
        if (!text) {
            std::fprintf(stderr, "%s: %s\n", appConfig().productName.c_str(),
                         logging::printable(readError, 4096).c_str());
            return 2;
        }
        ReplayParseResult script = parseReplayScript(*text);
        if (script.error) {
            std::fprintf(stderr, "%s: %s: %s\n", appConfig().productName.c_str(), m_options.replayFile.c_str(),
                         script.error->c_str());
            return 2;
        }
        impl.replay.emplace(std::move(script.commands), appConfig().frameSeconds());
    }

    // Randomness: replays must repeat exactly, so headless runs default to a fixed seed.
    uint32_t seed = m_options.seed.value_or(
        m_options.headless ? kHeadlessDefaultSeed
                           : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    seedRandom(seed);

    // Where content and settings live.
    // Without a display there is nothing to show: say so before anything else is opened or logged.
    if (!m_options.headless && !hasDisplayServer()) {
        std::fprintf(stderr,
                     "%s: no display to open a window on: run it in a desktop session, "
                     "under xvfb-run, or with --headless\n",
                     appConfig().productName.c_str());
        return 2;
    }
    std::string assets = m_options.assetsDir;
    if (assets.empty())
        if (const char* env = std::getenv("LUMI_ASSETS"); env && *env) assets = env;
    if (assets.empty()) assets = defaultAssetsDirectory();
    std::string data = m_options.dataDir;
    if (data.empty()) data = userDataDirectory(appConfig().vendorName, appConfig().productName);
    if (data.empty()) data = "./" + appConfig().productName + "-data";
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) logLine("runtime: cannot create data directory %s: %s", data.c_str(), ec.message().c_str());
    // A run given its own data directory keeps everything it writes there, the GL driver's cache too.
    if (!m_options.dataDir.empty()) keepGpuShaderCacheIn(data + "/gpu-cache");
    FileUtils::getInstance()->setAssetsDirectory(assets);
    FileUtils::getInstance()->setWritablePath(data);
    if (!std::filesystem::is_directory(assets, ec))
        logLine("runtime: assets directory %s not found; every content file will be missing", assets.c_str());

    Director* director = Director::getInstance();
    // The game writes the settings through after every change; the file itself is written once in the
    // frame that changed it: at the end of its update without a window, after its picture is presented
    // with one (the write and its syncs never hold a frame back from the screen, the first one included).
    UserDefault::getInstance()->setCoalescedWrites(true);
    if (!m_options.headless) director->addSceneSwapListener([] { heapTrim.sceneSwapped(); });
    if (m_options.headless) director->setEndOfFrameHook([] { UserDefault::getInstance()->writePendingChanges(); });
#ifdef LUMI_WEB
    // In the page the data directory is memory until it is copied to the browser's storage: after every
    // write, so a reload or a closed tab loses nothing.
    UserDefault::getInstance()->setAfterWriteHook([] { web::syncBrowserStorage(); });
#endif
    auto clock = [director] { return director->getTotalTime(); };
    AudioEngine::getInstance()->setClock(clock);
    HttpClient::getInstance().setClock(clock);

    if (!m_options.headless) {
        WindowOptions window;
        window.title = appConfig().windowTitle;
        impl.window = Window::create(window);
        if (!impl.window) {
            std::fprintf(stderr,
                         "%s: no display to open a window on: run it in a desktop session, "
                         "under xvfb-run, or with --headless\n",
                         appConfig().productName.c_str());
            return 2;
        }
        impl.presenter = FramePresenter::createForWindow(*impl.window);
#ifdef LUMI_WEB
        // In the page the sound device opens at once: the browser starts an audio context only from a
        // touch, and one made after the first touch (by the first sound) would wait for the second.
        AudioEngine::getInstance()->openDevice();
#else
        // The sound device opens with the first sound: the first frame never waits for it, and a run
        // that plays nothing does not wait for it to close either (tens of milliseconds on some drivers).
        AudioEngine::getInstance()->openDeviceOnFirstUse();
#endif
    } else {
        // Headless: render targets and screenshots still get real pixels, from an off-screen device made
        // the first time they are needed.
        impl.presenter = FramePresenter::createOffscreen();
    }
    if (!m_options.recordFile.empty()) {
        impl.recorder = InputRecorder::open(m_options.recordFile);
        if (!impl.recorder) {
            std::fprintf(stderr, "%s: cannot write %s\n", appConfig().productName.c_str(),
                         m_options.recordFile.c_str());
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
        for (const auto& m : impl.messageBoxes)
            list.push_back({{"time", m.time}, {"title", m.title}, {"text", m.text}});
        return list;
    });

    if (!delegate.applicationDidFinishLaunching()) {
        logLine("runtime: the game did not start");
        impl.exitCode = 1;
        return finishRun();
    }
    impl.replayDone = !impl.replay;
    // Frames come from a loop here, or from the browser after run() has returned (the web build), so
    // everything they use lives in the application, not on this stack.
    runFrameLoop([this] { return runOneFrame(); }, impl.window != nullptr, [this] { finishRun(); });
    return impl.exitCode;
}

bool Application::runOneFrame() {
    Impl& impl = *m_impl;
    impl.beginFrameInput();
    bool quit = false;
    if (impl.window) impl.handleWindowEvents(quit);
    if (quit || m_quitRequested) return false;
    if (!impl.replayDone) {
        auto status = impl.replay->playUntilNextFrame(impl);
        if (status == ReplayPlayer::Status::Failed) {
            std::fprintf(stderr, "%s: %s: %s\n", appConfig().productName.c_str(), m_options.replayFile.c_str(),
                         impl.replay->error().c_str());
            impl.exitCode = 2;
            return false;
        }
        if (status == ReplayPlayer::Status::Finished) {
            impl.replayDone = true;
            // Headless runs end with their script; a window stays open for the player unless the
            // script said quit.
            if (m_options.headless || impl.replay->quitRequested()) return false;
        }
    } else if (m_options.headless && !m_options.frames) {
        // Nothing drives a headless run without a script or a frame limit: one frame and done.
        impl.runFrame();
        return false;
    }
    impl.runFrame();
    if (m_options.frames && Director::getInstance()->getFrameCount() >= *m_options.frames) return false;
    return true;
}

int Application::finishRun() {
    Impl& impl = *m_impl;
    int exitCode = impl.exitCode;
    Director* director = Director::getInstance();
    UserDefault::getInstance()->writePendingChanges();
    finishRequestsInFlight(std::chrono::milliseconds(1000));
    if (!m_options.dumpFile.empty() && !StateDump::writeFile(m_options.dumpFile))
        exitCode = exitCode ? exitCode : 1;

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
    impl.lateLibraries.join();  // last: it ran beside the shutdown
    StateDump::clearSections();
    impl.exitCode = exitCode;
    return exitCode;
}

}  // namespace lumi
