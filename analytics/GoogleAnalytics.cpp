/*
 * Reports a screen view as one GET request and logs what comes back. A call first checks that
 * analytics is enabled, then builds the URL from the shared settings and the window size, and
 * hands the request to the HTTP client. The response comes back through a callback into
 * onHttpRequestCompleted(), which uses nothing from the request but its tag.
 */
#include "analytics/GoogleAnalytics.hpp"

#include <cstdio>

#include "analytics/AnalyticsSettings.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/net/HttpRequest.hpp"

namespace {

// An untrusted body is shown only in part, and never with raw control bytes.
constexpr size_t kBodyEchoLimit = 256;

std::string escapedPrefix(const std::vector<char>& body) {
    return lumi::logging::printable(std::string_view(body.data(), body.size()), kBodyEchoLimit);
}

}  // namespace

lumi::Ref<GoogleAnalytics> GoogleAnalytics::create() {
    auto layer = lumi::makeRef<GoogleAnalytics>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GoogleAnalytics::init() {
    setTouchEnabled(true);
    return true;
}

std::string GoogleAnalytics::hitUrl(const std::string& screenName) {
    const AnalyticsSettings& s = analyticsSettings();
    lumi::Size win = lumi::Director::getInstance()->getWinSize();
    // The casts drop any fraction: a window of 1024 by 768 gives "1024x768".
    std::string resolution =
        std::to_string(static_cast<int>(win.width)) + "x" + std::to_string(static_cast<int>(win.height));
    // With the default settings this is "LumivessaUA-10240768-1".
    std::string clientId = s.applicationName + s.trackingId;  // the same on every device
    std::string url = s.endpoint;
    url += "?v=1&ul=en-us&t=appview&sr=" + resolution;
    url += "&an=" + s.applicationName;
    url += "&a=448166238&tid=" + s.trackingId;
    url += "&aid=" + s.applicationId;
    url += "&cid=" + clientId;
    url += "&_u=.sB&av=" + s.applicationVersion;
    url += "&_v=ma1b3&cd=" + screenName;
    url += "&qt=2500&z=185";
    return url;
}

void GoogleAnalytics::call_google_analytics(const std::string& screenName) {
    // Checked before anything is built, so a disabled run creates no request and starts no network
    // traffic.
    if (!analyticsSettings().enabled) return;
    lumi::Ref<lumi::HttpRequest> request = lumi::HttpRequest::create();
    request->setMethod(lumi::HttpRequest::Method::Get);
    request->setUrl(hitUrl(screenName));
    request->setTag("POST test1");
    // The reporter stays alive until its response was handled, even if its scene is gone by then.
    lumi::Ref<GoogleAnalytics> self(this);
    request->setResponseCallback(
        self, [this](const lumi::HttpResponse& response) { onHttpRequestCompleted(this, &response); });
    lumi::HttpClient::getInstance().send(std::move(request));
}

void GoogleAnalytics::onHttpRequestCompleted(lumi::Node*, const lumi::HttpResponse* response) {
    if (!response) return;
    const std::string& tag = response->getTag();
    if (!tag.empty()) lumi::logLine("%s completed", tag.c_str());
    char statusText[64];
    // snprintf cuts the text to 63 characters plus the terminator, so a long tag shortens this
    // line instead of overrunning the buffer. Status 200 with the tag "POST test1" needs 39.
    std::snprintf(statusText, sizeof statusText, "HTTP Status Code: %ld, tag = %s",
                  static_cast<long>(response->getStatusCode()), tag.c_str());
    lumi::logLine("response code: %ld", static_cast<long>(response->getStatusCode()));
    lumi::logLine("response code: %s", statusText);
    if (response->getStatusCode() == 200) lumi::logLine("Success. Thank You");
    // isSucceeded() alone decides whether the body is shown; the check for 200 above only adds a
    // log line. A failed response logs its error text and ends here.
    if (!response->isSucceeded()) {
        lumi::logLine("response failed");
        lumi::logLine("error buffer: %s", response->getErrorText().c_str());
        return;
    }
    // This goes to standard output and not through the log, and the flush makes it appear at once
    // even when the output is a pipe or a file.
    std::printf("Http Test, dump data: %s\n", escapedPrefix(response->getBody()).c_str());
    std::fflush(stdout);
}
