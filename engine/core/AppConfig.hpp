#pragma once
// What the application tells the engine about itself, once, before it runs: the design space, its names
// and the frame rate. The game passes its own from app/main.cpp; the defaults are the game's values, so
// tests that never set it see the same engine.
//
//   AppConfig config;  config.windowTitle = "...";  setAppConfig(config);   then Application::run(...)
//   appConfig().designSize                                                 read anywhere in the engine

#include <string>

#include "engine/core/Math.hpp"

namespace lumi {

struct AppConfig {
    Size designSize{1024, 768};             // the layout space every scene is drawn in, stretched to the screen
    std::string productName = "lumivessa";  // command-line messages and the data directory's name
    std::string vendorName = "tobrenza";    // the data directory's parent
    std::string windowTitle = "Lumivessa";  // the window's title
    int framesPerSecond = 60;               // frames of the loop (and of the headless simulated clock)

    // Seconds of one frame.
    float frameSeconds() const { return 1.0f / static_cast<float>(framesPerSecond > 0 ? framesPerSecond : 60); }
};

// The configuration in use (the defaults until setAppConfig).
const AppConfig& appConfig();
// Replaces the configuration; call before the application runs.
void setAppConfig(const AppConfig& config);

}  // namespace lumi
