#pragma once
// The bridge to the application that embeds the game.
//
// Outgoing: `demoClass` operations. On the desktop there is no embedding host, so every call is recorded
// (time, host call name, arguments) and logged; no advertisement is ever shown.
// Incoming: the host's notifications (`AndroidJNI`). They may arrive on any thread: they are queued and
// applied on the engine thread at the start of the next frame (`applyPendingHostNotifications`).

#include <functional>
#include <string>
#include <vector>

struct HostCall {
    double time = 0;
    std::string call;               // the host method's name, e.g. "showMore"
    std::vector<std::string> args;  // its string arguments
};

class demoClass {
public:
    static void getInstance();
    static void VUKPromotion_ShowMoreButton();
    static void VUKPromotion_HideMoreButton();
    static void VUKPromotion_ShowHomeScreenPopup(bool show);
    static void ShowFullScreenAd();
    static void My_LanguageCodeIs(int n);
    static void Open_Share_Sheet();
    static void LoadVUKPromotion();
    static void Initialize_AdmobBanner();
};

// The host's notifications, applied on the engine thread.
class AndroidJNI {
public:
    static void ScaleMyView(const std::string& pixels);
    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();
    static void saveShareCallback();
};

namespace game {

const std::vector<HostCall>& hostCalls();
void clearHostCalls();
// Simulated time stamp for recorded calls (the runtime wires the director's clock in).
void setHostClock(std::function<double()> clock);

// Queues a notification by its method name ("ScaleMyView", ...); safe from any thread.
// Returns false for a method the game does not know (it is logged and dropped).
bool postHostNotification(const std::string& method, const std::string& argument);
// Applies every queued notification, in arrival order, on the calling (engine) thread.
void applyPendingHostNotifications();

}  // namespace game
