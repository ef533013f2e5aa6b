#pragma once
// The screen-view reporter: an invisible layer a scene adds as a child and asks to report its screen
// name once. The hit is a single GET that nobody waits for; its response is only logged.

#include <string>

#include "engine/core/Layer.hpp"
#include "engine/net/HttpResponse.hpp"

class GoogleAnalytics : public lumi::Layer {
public:
    static lumi::Ref<GoogleAnalytics> create();
    bool init() override;

    void call_google_analytics(const std::string& screenName);
    void onHttpRequestCompleted(lumi::Node* sender, const lumi::HttpResponse* response);

    // The hit's URL for a screen name (pieces in their fixed order, nothing URL-encoded).
    static std::string hitUrl(const std::string& screenName);

    const char* typeName() const override { return "GoogleAnalytics"; }
};
