#include "app/AppDelegate.hpp"

#include <string>

#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/LanguageCode.hpp"
#include "app/SplashActivity.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/runtime/StateDump.hpp"
#include "engine/storage/UserDefault.hpp"

namespace game {

// The reset walk visits at most as many list keys as the cache has slots, so a damaged counter can
// neither make launch loop for long nor overflow. It ends at the first entry the list does not hold: the
// counter stands one past the last entry, and an absent entry names no atlas to reset.
constexpr int kSkeletonListFirstKey = 1000;
constexpr int kSkeletonCacheSlots = 199;

void resetSkeletonCacheBookkeeping() {
    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    const int last = store->getIntegerForKey("SpineResetData");
    for (int n = kSkeletonListFirstKey; n <= last && n < kSkeletonListFirstKey + kSkeletonCacheSlots; ++n) {
        const std::string key = std::to_string(n);
        if (!store->contains(key)) break;
        std::string atlas = store->getStringForKey(key);
        store->setBoolForKey("SpineDataFlag_" + atlas, false);
        store->flush();
    }
    store->setIntegerForKey("SpineIndex", 1);
    store->flush();
    store->setBoolForKey("IsAppOpenFirsTime_Spine", false);
    store->flush();
    store->setIntegerForKey("SpineResetData", kSkeletonListFirstKey);
    store->flush();
    store->setBoolForKey("IsAppOpenFirsTime_Spine", false);
    store->flush();
}

void applySceneScaling(lumi::Scene* outgoing, lumi::Scene* incoming, bool push) {
    if (outgoing && !push) {
        outgoing->stopAllActions();
        outgoing->setScaleY(1.0f);
    }
    if (incoming) {
        incoming->setScaleY(1.0f);
        const float ratio = lumi::UserDefault::getInstance()->getFloatForKey("Scale_Ratio");
        incoming->setScaleY(ratio);
        // A squeezed screen hangs from the window's top edge, as the squeeze left the one before it; about
        // its centre it would float in the middle, a gap above it and its lower part over the banner.
        if (ratio != 1.0f) incoming->setAnchorPoint({0.5f, 1.0f});
    }
}

nlohmann::json globalsJson() {
    return {
        {"My_ScreenSize", {My_ScreenSize.width, My_ScreenSize.height}},
        {"isIphone5", isIphone5},
        {"I5_Width", I5_Width},
        {"scaleX", scaleX},
        {"ScalePixels", ScalePixels},
        {"music", music},
        {"sfx", sfx},
        {"LanguageID", LanguageID},
        {"whichLevel", whichLevel},
    };
}

nlohmann::json hostJson() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : hostCalls()) list.push_back({{"time", c.time}, {"call", c.call}, {"args", c.args}});
    return list;
}

}  // namespace game

bool AppDelegate::applicationDidFinishLaunching() {
    lumi::Director* director = lumi::Director::getInstance();
    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    game::setHostClock([director] { return director->getTotalTime(); });
    lumi::StateDump::addSection("globals", game::globalsJson);
    lumi::StateDump::addSection("host", game::hostJson);

    // 1-2. The drawing view is the runtime's; the design space is fixed at 1024 x 768, exact fit.
    My_ScreenSize = {1024, 768};
    // 3.
    I5_Width = 0;
    isIphone5 = true;
    scaleX = 0.85f;
    // 4. A stored language choice overrides the device's.
    if (store->getBoolForKey("IsLocalAppLanguage"))
        LanguageID = store->getIntegerForKey("MyMultiLanguageID");
    else
        LanguageID = getCurrentLanguageID(lumi::Application::getInstance()->deviceLanguageCode());
    // 5. The host is always told 13.
    demoClass::My_LanguageCodeIs(13);
    // 6.
    game::resetSkeletonCacheBookkeeping();
    // 7. The frame interval is the application config's (app/main.cpp).
    // 8.
    store->setFloatForKey("Scale_Ratio", 1.0f);
    store->flush();
    store->setFloatForKey("AdScaleRatio", 1.0f);
    store->flush();
    // 9. The splash is the first scene and is never given a stored scale: the hook goes in after it.
    director->runWithScene(SplashActivity::scene());
    director->setSceneChangeHook(game::applySceneScaling);
    // 10.
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadVUKPromotion();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    lumi::Director::getInstance()->pause();
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->setBackgroundMusicVolume(0);
    audio->setEffectsVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    lumi::Director::getInstance()->resume();
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    if (music == 1) audio->setBackgroundMusicVolume(1);
    if (sfx == 1) audio->setEffectsVolume(1);
}

void AppDelegate::applicationDidRestoreRenderContext() { lumi::logLine("event_come_to_foreground"); }

void AppDelegate::applicationWillBeginFrame() { game::applyPendingHostNotifications(); }

void AppDelegate::applicationDidReceiveHostNotification(const std::string& method, const std::string& argument) {
    game::postHostNotification(method, argument);
}
