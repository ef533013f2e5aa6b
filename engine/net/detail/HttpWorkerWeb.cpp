// The browser build's HTTP worker: the browser's fetch does the transfers, so there is no thread. Results
// arrive from the browser's event loop between frames and wait here for the client's next dispatch.
#include "engine/net/detail/HttpWorker.hpp"

#include <unordered_map>

#include "engine/platform/web/WebFetch.hpp"

namespace lumi::detail {

struct HttpWorker::Backend {
    std::unordered_map<std::uint64_t, web::FetchHandle> inFlight;  // job id -> fetch
};

HttpWorker::HttpWorker() = default;
HttpWorker::~HttpWorker() { stop(); }

bool HttpWorker::start() {
    if (!m_backend) m_backend = std::make_unique<Backend>();
    return true;
}

void HttpWorker::submit(HttpJob job) {
    if (!m_backend) return;
    web::FetchRequest request;
    request.post = job.post;
    request.url = std::move(job.url);
    request.headers = std::move(job.headers);
    request.body = std::move(job.body);
    request.timeoutMs = static_cast<unsigned long>(job.totalTimeoutMs);
    request.maxBodyBytes = job.maxBodyBytes;
    const std::uint64_t id = job.id;
    // Entered before the fetch starts: a fetch that fails at once reports (and leaves) inside startFetch.
    m_backend->inFlight[id] = 0;
    const web::FetchHandle handle = web::startFetch(request, [this, id](web::FetchResult r) {
        if (m_backend) m_backend->inFlight.erase(id);
        HttpResult result;
        result.id = id;
        result.statusCode = r.statusCode;
        result.succeeded = r.succeeded;
        result.errorText = std::move(r.errorText);
        result.body = std::move(r.body);
        m_results.push_back(std::move(result));
    });
    if (auto it = m_backend->inFlight.find(id); it != m_backend->inFlight.end()) it->second = handle;
}

std::vector<HttpResult> HttpWorker::takeResults() {
    std::vector<HttpResult> out;
    out.swap(m_results);
    return out;
}

// Nothing can be waited for here: the browser delivers results only after control returns to it.
bool HttpWorker::waitForResults(std::chrono::milliseconds) { return !m_results.empty(); }

std::size_t HttpWorker::stop() {
    if (!m_backend) return 0;
    std::unordered_map<std::uint64_t, web::FetchHandle> inFlight;
    inFlight.swap(m_backend->inFlight);
    for (const auto& [id, handle] : inFlight) web::abortFetch(handle);
    m_backend.reset();
    m_results.clear();
    return inFlight.size();
}

}  // namespace lumi::detail
