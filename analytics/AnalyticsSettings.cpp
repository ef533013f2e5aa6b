/*
 * Builds the analytics settings on first use and keeps them in one function-local optional that
 * the read, reload and override functions share. An empty optional means "not read yet"; a filled
 * one is returned as it stands. Defaults go in first, then non-empty environment values, then a
 * non-empty command-line endpoint, so the last one set wins.
 */
#include "analytics/AnalyticsSettings.hpp"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"

namespace {

// Defaults: a property of our own and an endpoint that resolves nowhere until a deployment sets one.
constexpr const char* kDefaultEndpoint = "http://analytics.tobrenza.invalid/collect";
constexpr const char* kDefaultTrackingId = "UA-10240768-1";

std::optional<AnalyticsSettings>& cached() {
    static std::optional<AnalyticsSettings> s;
    return s;
}

// An unset variable and an empty one both give "", so an empty variable leaves the default in
// place.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

const AnalyticsSettings& analyticsSettings() {
    auto& s = cached();
    if (s) return *s;
    s.emplace();
    const lumi::CommandLine& options = lumi::Application::getInstance()->options();
    s->endpoint = kDefaultEndpoint;
    if (std::string e = env("LUMIVESSA_ANALYTICS_ENDPOINT"); !e.empty()) s->endpoint = e;
    if (!options.analyticsEndpoint.empty()) s->endpoint = options.analyticsEndpoint;
    s->trackingId = kDefaultTrackingId;
    if (std::string t = env("LUMIVESSA_TRACKING_ID"); !t.empty()) s->trackingId = t;
    if (options.noAnalytics || env("LUMIVESSA_ANALYTICS") == "off") {
        s->enabled = false;
        lumi::logLine("analytics: off, no screen views are sent");
    }
    return *s;
}

// Destroys the stored object, so a reference obtained from analyticsSettings() must not be used
// after this call.
void reloadAnalyticsSettings() { cached().reset(); }

void overrideAnalyticsSettings(const AnalyticsSettings& settings) { cached() = settings; }
