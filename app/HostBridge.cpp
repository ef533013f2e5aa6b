/*
 * Carries calls both ways between the game and its host. Outgoing calls that do anything end in
 * record(), which stamps, logs and stores them in one static list. Incoming ones pass from the C
 * entry points through postHostNotification() into a locked queue, which
 * applyPendingHostNotifications() empties at the start of a frame, calling the matching handler
 * for each notice. A new notification needs its name both in the check when posting and in the
 * dispatch chain.
 */
#include "app/HostBridge.hpp"

#include <deque>
#include <mutex>
#include <utility>

#include "app/HostEntryPoints.h"
#include "app/ShareNote.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/FileUtils.hpp"

namespace game {
namespace {

struct Recorder {
    std::vector<HostCall> calls;
    std::function<double()> clock;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

struct Pending {
    std::string method;
    std::string argument;
};

// Far more than a host sends in one frame (it squeezes the banner now and then); a flood beyond it is
// dropped, with one log line per frame, instead of being logged, queued and applied notice by notice.
constexpr size_t kMaxNoticesPerFrame = 32;

// Both counters cover the time between two drains of the queue; applyPendingHostNotifications()
// sets them back to 0. The mutex guards all three fields.
struct NotificationQueue {
    std::mutex mutex;
    std::deque<Pending> items;
    size_t postedThisFrame = 0;
    size_t droppedThisFrame = 0;
};

NotificationQueue& queue() {
    static NotificationQueue q;
    return q;
}

// The time is 0 until a clock is set. The log line is built before the moves, which leave call and
// args without their contents: "call_multilang" with "13" logs as host: call_multilang "13". The
// recorder has no lock, unlike the queue, so outgoing calls must not overlap across threads.
void record(std::string call, std::vector<std::string> args = {}) {
    auto& r = recorder();
    double t = r.clock ? r.clock() : 0.0;
    std::string line = "host: " + call;
    for (const auto& a : args) line += " \"" + a + "\"";
    lumi::logLine("%s", line.c_str());
    r.calls.push_back({t, std::move(call), std::move(args)});
}

}  // namespace

const std::vector<HostCall>& hostCalls() { return recorder().calls; }
void clearHostCalls() { recorder().calls.clear(); }
void setHostClock(std::function<double()> clock) { recorder().clock = std::move(clock); }

bool postHostNotification(const std::string& method, const std::string& argument) {
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        // Counted before the name is checked, so unknown names use up the allowance too and cannot
        // flood the log. The 33rd post in a frame is the first one dropped.
        if (++q.postedThisFrame > kMaxNoticesPerFrame) {
            ++q.droppedThisFrame;
            return false;
        }
    }
    if (method != "ScaleMyView" && method != "isAdColonyAdAvailable" && method != "AdColonyVideoShown" &&
        method != "saveShareCallback") {
        lumi::logLine("host: unknown notification '%s' ignored", lumi::logging::printable(method, 80).c_str());
        return false;
    }
    // The lock was released for the name check so that no thread holds it while logging. If a
    // drain runs in between, this notice waits for the next one.
    std::lock_guard lock(q.mutex);
    q.items.push_back({method, argument});
    return true;
}

void applyPendingHostNotifications() {
    std::deque<Pending> items;
    size_t dropped = 0;
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        // Swapping keeps the lock short and lets the handlers run without it. A handler may
        // therefore post a notice itself without deadlocking; that notice is applied at the next
        // drain.
        items.swap(q.items);
        dropped = q.droppedThisFrame;
        q.postedThisFrame = q.droppedThisFrame = 0;
    }
    if (dropped > 0)
        lumi::logLine("host: %zu notices beyond %zu in one frame dropped", dropped, kMaxNoticesPerFrame);
    for (const auto& p : items) {
        if (p.method == "ScaleMyView")
            AndroidJNI::ScaleMyView(p.argument);
        else if (p.method == "isAdColonyAdAvailable")
            AndroidJNI::isAdColonyAdAvailable();
        else if (p.method == "AdColonyVideoShown")
            AndroidJNI::AdColonyVideoShown();
        else if (p.method == "saveShareCallback")
            AndroidJNI::saveShareCallback();
    }
}

}  // namespace game

// Outgoing calls: the host method names are what an embedding host implements.
void demoClass::getInstance() { game::record("getInstance"); }
void demoClass::VUKPromotion_ShowMoreButton() { game::record("showMore"); }
void demoClass::VUKPromotion_HideMoreButton() { game::record("hideMore"); }
void demoClass::VUKPromotion_ShowHomeScreenPopup(bool show) {
    game::record(show ? "mainScreenTrue" : "mainScreenFalse");
}
void demoClass::ShowFullScreenAd() { game::record("showInterstitialAd"); }
void demoClass::My_LanguageCodeIs(int n) { game::record("call_multilang", {std::to_string(n)}); }
void demoClass::Open_Share_Sheet() {
    const std::string path = lumi::FileUtils::getInstance()->getWritablePath() + "Image_Save.png";
    lumi::logLine("host: sharing the picture %s", path.c_str());
    game::record("SaveImageAndroidJNI", {"Image_Save.png"});
    // A desktop has no share sheet: the player is told where the picture is instead.
    showShareNote(path);
}
void demoClass::LoadVUKPromotion() {}
void demoClass::Initialize_AdmobBanner() {}

extern "C" {
// A null text becomes "", which ScaleMyView() logs and ignores. "40" becomes 41 in ScalePixels, a
// vertical scale of 0.41.
void lumivessa_ScaleMyView(const char* pixels) { game::postHostNotification("ScaleMyView", pixels ? pixels : ""); }
void lumivessa_isAdColonyAdAvailable(void) { game::postHostNotification("isAdColonyAdAvailable", ""); }
void lumivessa_AdColonyVideoShown(void) { game::postHostNotification("AdColonyVideoShown", ""); }
void lumivessa_saveShareCallback(void) { game::postHostNotification("saveShareCallback", ""); }
}
