// What the game does when the host notifies it (the notifications arrive through game::postHostNotification
// and are applied on the engine thread).

#include <charconv>
#include <string>

#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/ScaleText.hpp"
#include "app/SettingsKeys.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/storage/UserDefault.hpp"

void AndroidJNI::ScaleMyView(const std::string& pixels) {
    // The host's text is outside input: only a whole decimal number whose scale stays above 0 is used.
    std::optional<float> target = game::parseScaleMyView(pixels);
    if (!target) {
        lumi::logLine("ScaleMyView: ignored bad squeeze '%s'", game::printable(pixels).c_str());
        return;
    }
    ScalePixels = *target;
    lumi::Scene* scene = lumi::Director::getInstance()->getRunningScene();
    if (!scene) return;
    scene->setAnchorPoint({0.5f, 1.0f});
    float f = ScalePixels / 100.0f;
    if (f != scene->getScaleY()) {
        scene->setScaleY(1.0f);
        scene->runAction(lumi::ScaleTo::create(0.5f, 1.0f, f));
        lumi::UserDefault::getInstance()->setFloatForKey("Scale_Ratio", f);
        lumi::UserDefault::getInstance()->flush();
    }
}

void AndroidJNI::isAdColonyAdAvailable() {
    lumi::Application::getInstance()->showMessageBox("AdColony ad Available", "AdColony ad Available");
    lumi::UserDefault::getInstance()->setBoolForKey(kKeyAdColonyAdAvailable, true);
    lumi::UserDefault::getInstance()->flush();
}

void AndroidJNI::AdColonyVideoShown() {
    lumi::Application::getInstance()->showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    lumi::UserDefault::getInstance()->setBoolForKey(kKeyAdColonyAdAvailable, false);
    lumi::UserDefault::getInstance()->flush();
}

void AndroidJNI::saveShareCallback() { lumi::logLine("Sharing Done"); }
