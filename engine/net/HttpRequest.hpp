#pragma once
// One HTTP request for HttpClient: method, URL, tag, optional headers and body, and who hears back.
//
//   HttpRequest::create()                     a fresh GET request with no URL
//   setResponseCallback(target, callback)     target is retained until the call-back has run
//
// A request is built and sent on the engine thread. Once sent, the client holds it until its call-back
// has run; after that the request lets go of its target and call-back (so a target that keeps its own
// request alive does not keep itself alive through it).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefCounted.hpp"

namespace lumi {

class HttpResponse;

class HttpRequest : public RefCounted {
public:
    enum class Method { Get, Post };
    using Callback = std::function<void(const HttpResponse&)>;

    static Ref<HttpRequest> create() { return makeRef<HttpRequest>(); }

    void setMethod(Method method) { m_method = method; }
    Method getMethod() const { return m_method; }
    // "GET" or "POST"
    const char* getMethodName() const;

    void setUrl(std::string url) { m_url = std::move(url); }
    const std::string& getUrl() const { return m_url; }

    void setTag(std::string tag) { m_tag = std::move(tag); }
    const std::string& getTag() const { return m_tag; }

    // Extra header lines, each "Name: value".
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return m_headers; }

    // Body sent with a POST (ignored for GET).
    void setRequestData(std::string data) { m_data = std::move(data); }
    const std::string& getRequestData() const { return m_data; }

    // target may be empty; the call-back runs once, on the thread that calls HttpClient::dispatchResponses().
    void setResponseCallback(Ref<RefCounted> target, Callback callback) {
        m_target = std::move(target);
        m_callback = std::move(callback);
    }
    void setResponseCallback(Callback callback) { setResponseCallback(nullptr, std::move(callback)); }
    RefCounted* getTarget() const { return m_target.get(); }
    const Callback& getCallback() const { return m_callback; }

private:
    friend class HttpClient;
    void dropCallback() {
        m_callback = nullptr;
        m_target.reset();
    }

    Method m_method = Method::Get;
    std::string m_url;
    std::string m_tag;
    std::vector<std::string> m_headers;
    std::string m_data;
    Ref<RefCounted> m_target;
    Callback m_callback;
    bool m_inFlight = false;  // engine thread only: sent and its call-back has not run yet
};

}  // namespace lumi
