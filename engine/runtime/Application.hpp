#pragma once
// The engine half of the lumivessa executable: command line, start-up of every engine service, the frame
// loop (headless on a simulated clock, or a real window), replays, recording and the state dump.
//
// The game provides an ApplicationDelegate (launch / background / foreground, like any app delegate) and
// calls Application::run() from main().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/runtime/CommandLine.hpp"

namespace lumi {

class Scene;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Once, when every engine service is up: set up the game and run its first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The drawing context was lost and rebuilt (textures restored); the launch does not run again.
    virtual void applicationDidRestoreRenderContext() {}
    // Start of every frame, before input and timers (the game applies host notifications here).
    virtual void applicationWillBeginFrame() {}
    // A `host METHOD ARG` replay line, or a notification from an embedding host.
    virtual void applicationDidReceiveHostNotification(const std::string& method, const std::string& argument) {
        (void)method;
        (void)argument;
    }
};

class Application {
public:
    static Application* getInstance();

    // Parses the command line, runs the game until it ends; returns the process exit code
    // (0, or 2 for a bad command line or a bad replay line).
    int run(int argc, char** argv, ApplicationDelegate& delegate);

    const CommandLine& options() const { return m_options; }
    bool isHeadless() const { return m_options.headless; }
    // The device language code: --lang, else the system's preferred locale, else "en".
    std::string deviceLanguageCode() const;

    // A system message box: shown in a window, recorded in every mode (the dump's "message_boxes").
    void showMessageBox(const std::string& title, const std::string& text);

    // Draws the running scene into a PNG of the window's design size (real pixels, also headless).
    bool saveScreenshot(const std::string& path);

    // Ends the run after the current frame.
    void quit() { m_quitRequested = true; }

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application();
    ~Application();

    struct Impl;
    // One frame of the run: false when the run is over. finishRun() ends it (dump, orderly shutdown).
    bool runOneFrame();
    int finishRun();

    std::unique_ptr<Impl> m_impl;
    CommandLine m_options;
    bool m_quitRequested = false;
};

}  // namespace lumi
