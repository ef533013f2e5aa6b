#pragma once
// The outcome of one HttpRequest, handed to its call-back on the engine thread.
//
// isSucceeded() is true when the transfer completed and the server answered with a 2xx status. A 404 is
// not a success, but its status code and body are still there. When the transfer failed (refused,
// timed out, body over the size cap, a reply that is not HTTP), the status code is 0 and getErrorText()
// says why.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RefCounted.hpp"
#include "engine/net/HttpRequest.hpp"

namespace lumi {

class HttpResponse {
public:
    HttpResponse() = default;
    explicit HttpResponse(Ref<HttpRequest> request) : m_request(std::move(request)) {}

    HttpRequest* getRequest() const { return m_request.get(); }
    // The request's tag (empty when there is no request).
    const std::string& getTag() const;

    long getStatusCode() const { return m_statusCode; }
    bool isSucceeded() const { return m_succeeded; }
    const std::string& getErrorText() const { return m_errorText; }
    const std::vector<char>& getBody() const { return m_body; }
    std::string_view getBodyText() const { return {m_body.data(), m_body.size()}; }

    void setStatusCode(long code) { m_statusCode = code; }
    void setSucceeded(bool succeeded) { m_succeeded = succeeded; }
    void setErrorText(std::string text) { m_errorText = std::move(text); }
    void setBody(std::vector<char> body) { m_body = std::move(body); }

private:
    Ref<HttpRequest> m_request;
    long m_statusCode = 0;
    bool m_succeeded = false;
    std::string m_errorText;
    std::vector<char> m_body;
};

}  // namespace lumi
