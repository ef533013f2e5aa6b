#pragma once
// The game's side of the application: the launch sequence, background and foreground.

#include "engine/runtime/Application.hpp"

class AppDelegate : public lumi::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidRestoreRenderContext() override;
    void applicationWillBeginFrame() override;
    void applicationDidReceiveHostNotification(const std::string& method, const std::string& argument) override;
};

namespace game {
// Launch step 6: clears the skeleton-cache bookkeeping a previous run left in the store.
void resetSkeletonCacheBookkeeping();
// The vertical-scale rule applied on every scene change (installed as the director's scene-change hook).
void applySceneScaling(lumi::Scene* outgoing, lumi::Scene* incoming, bool push);
}  // namespace game
