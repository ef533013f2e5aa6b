#include "app/AppDelegate.hpp"
#include "engine/core/AppConfig.hpp"
#include "engine/runtime/Application.hpp"

int main(int argc, char** argv) {
    // What the engine needs to know about the game, in one place.
    lumi::AppConfig config;
    config.designSize = {1024, 768};  // every layout is written in this space
    config.productName = "lumivessa";
    config.vendorName = "tobrenza";
    config.windowTitle = "Lumivessa";
    config.framesPerSecond = 60;
    lumi::setAppConfig(config);

    // Outlives main: in the browser the frames run after main has returned.
    static AppDelegate delegate;
    return lumi::Application::getInstance()->run(argc, argv, delegate);
}
