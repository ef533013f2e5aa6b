#pragma once
// Where screen-view hits go and under which property. One place for the defaults; the command line
// (--analytics-endpoint, --no-analytics) and the environment (LUMIVESSA_ANALYTICS_ENDPOINT,
// LUMIVESSA_TRACKING_ID, LUMIVESSA_ANALYTICS=off) override them.

#include <string>

struct AnalyticsSettings {
    bool enabled = true;
    std::string endpoint;    // plain HTTP, path "/collect"
    std::string trackingId;  // "UA-" + eight digits + "-" + one digit
    std::string applicationName = "Lumivessa";
    std::string applicationId = "com.tobrenza.lumivessa";
    std::string applicationVersion = "1.0.0";
};

// Read once per run (the first call logs when reporting is off).
const AnalyticsSettings& analyticsSettings();
// Tests: forget what was read so the next call reads the options and environment again.
void reloadAnalyticsSettings();
// Tests that run the game inside their own process: use these settings until the next reload. (The
// environment would leak into the game processes such a test starts, and the options are fixed.)
void overrideAnalyticsSettings(const AnalyticsSettings& settings);
