#include "engine/net/HttpClient.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/net/detail/HttpWorker.hpp"

namespace lumi {
namespace {

// The record keeps the most recent requests; a long soak run must not grow it without bound.
constexpr std::size_t kMaxRecords = 10000;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool hasWebScheme(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient(HttpOptions options) : m_options(options) {
    // Built first so it is torn down last: the log outlives every client, the shared one included (its
    // destructor runs among the statics at exit, and its worker may still log).
    (void)logging::entries();
}

HttpClient::~HttpClient() { shutdown(); }

bool HttpClient::ensureWorker() {
    if (m_worker) return true;
    auto worker = std::make_unique<detail::HttpWorker>();
    if (!worker->start()) return false;
    m_worker = std::move(worker);
    return true;
}

void HttpClient::fail(std::uint64_t id, std::string error) {
    detail::HttpResult r;
    r.id = id;
    r.errorText = std::move(error);
    m_refused.push_back(std::move(r));
}

HttpRecord* HttpClient::findRecord(std::uint64_t id) {
    // Responses come back soon after their requests: look from the newest end.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if (it->id == id) return &*it;
    }
    return nullptr;
}

void HttpClient::send(Ref<HttpRequest> request) {
    if (!request) {
        logLine("http: send() without a request");
        return;
    }
    if (request->m_inFlight) {
        logLine("http: %s %s is already in flight; not sent again", request->getMethodName(),
                request->getUrl().c_str());
        return;
    }
    const std::uint64_t id = ++m_nextId;
    if (m_records.size() >= kMaxRecords) m_records.erase(m_records.begin(), m_records.begin() + kMaxRecords / 10);
    HttpRecord rec;
    rec.id = id;
    rec.time = m_clock ? m_clock() : 0.0;
    rec.method = request->getMethodName();
    rec.url = request->getUrl();
    rec.tag = request->getTag();
    m_records.push_back(std::move(rec));

    request->m_inFlight = true;
    m_pending.emplace(id, request);

    const char* refusal = nullptr;
    if (m_shutDown) {
        refusal = "HTTP client is shut down";
    } else if (!hasWebScheme(request->getUrl())) {
        refusal = "unsupported URL (only http:// and https:// are allowed)";
    } else if (!ensureWorker()) {
        refusal = "HTTP client could not start";
    }
    if (refusal) {
        logLine("http: %s %s not sent: %s", request->getMethodName(), request->getUrl().c_str(), refusal);
        fail(id, refusal);
        return;
    }

    detail::HttpJob job;
    job.id = id;
    job.post = request->getMethod() == HttpRequest::Method::Post;
    job.url = request->getUrl();
    job.headers = request->getHeaders();
    if (job.post) job.body = request->getRequestData();
    job.connectTimeoutMs = static_cast<long>(std::max<std::int64_t>(1, m_options.connectTimeout.count()));
    job.totalTimeoutMs = static_cast<long>(std::max<std::int64_t>(1, m_options.totalTimeout.count()));
    job.maxBodyBytes = m_options.maxBodyBytes;
    m_worker->submit(std::move(job));
}

std::size_t HttpClient::dispatchResponses() {
    if (m_dispatching) return 0;
    m_dispatching = true;

    // Only what has completed by now; call-backs that send more wait for the next frame.
    std::vector<detail::HttpResult> ready;
    ready.swap(m_refused);
    if (m_worker) {
        auto done = m_worker->takeResults();
        for (auto& r : done) ready.push_back(std::move(r));
    }

    std::size_t ran = 0;
    for (auto& result : ready) {
        auto it = m_pending.find(result.id);
        if (it == m_pending.end()) continue;
        Ref<HttpRequest> request = std::move(it->second);
        m_pending.erase(it);

        if (HttpRecord* rec = findRecord(result.id)) {
            rec->completed = true;
            rec->succeeded = result.succeeded;
            rec->statusCode = result.statusCode;
            rec->errorText = result.errorText;
            rec->completedTime = m_clock ? m_clock() : 0.0;
        }

        HttpResponse response(request);
        response.setStatusCode(result.statusCode);
        response.setSucceeded(result.succeeded);
        response.setErrorText(std::move(result.errorText));
        response.setBody(std::move(result.body));

        // The call-back may send this same request again or replace its call-back: run a copy, and keep
        // the target alive through it whatever the call-back does to the request.
        request->m_inFlight = false;
        Ref<RefCounted> target(request->m_target);
        HttpRequest::Callback callback = request->m_callback;
        if (callback) {
            callback(response);
            ++ran;
        }
        if (!request->m_inFlight) request->dropCallback();
    }

    m_dispatching = false;
    return ran;
}

bool HttpClient::waitForResponses(std::chrono::milliseconds maxWait) {
    if (!m_refused.empty()) return true;
    if (!m_worker) return false;
    return m_worker->waitForResults(maxWait);
}

void HttpClient::shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    std::size_t aborted = 0;
    if (m_worker) {
        aborted = m_worker->stop();
        m_worker.reset();
    }
    m_refused.clear();
    // Released outside the map: a target's destructor may well call send() again.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [id, request] : pending) {
        request->m_inFlight = false;
        request->dropCallback();
    }
    if (!pending.empty()) {
        logLine("http: shut down with %zu request(s) unanswered (%zu cut off in flight)", pending.size(), aborted);
    }
}

}  // namespace lumi
