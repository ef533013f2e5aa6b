#pragma once
// Asynchronous HTTP client: one worker thread does the transfers, the engine thread hears the answers.
//
//   HttpClient::getInstance()     the game's shared client (tests construct their own)
//   send(request)                 queue a request; never blocks, never calls back from inside send()
//   dispatchResponses()           run the call-backs of every response that completed before the call;
//                                 the runtime calls it once per frame on the engine thread
//   shutdown()                    abort what is in flight and join the worker without waiting it out
//   getRecords()                  every request made (time, method, URL, outcome) for the state dump
//
// send, dispatchResponses, shutdown and the record accessors belong to the engine thread (the reference
// counts they touch are not atomic). The worker never sees a request object, a target or a call-back:
// it gets a plain copy of what to fetch and hands back plain results.
//
// The runtime calls shutdown() itself before it tears its scenes down: the shared instance's destructor
// runs among the statics at exit, too late to release a target node safely.
//
// Safety limits: connect and total timeouts, a cap on the response body (a larger body fails the
// transfer), only http:// and https://, no redirects, no signals.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/RefCounted.hpp"
#include "engine/net/HttpRequest.hpp"
#include "engine/net/HttpResponse.hpp"

namespace lumi {

namespace detail {
class HttpWorker;
struct HttpResult;
}  // namespace detail

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds totalTimeout{6000};
    std::size_t maxBodyBytes = 64 * 1024;
};

// One line of the request record.
struct HttpRecord {
    std::uint64_t id = 0;
    double time = 0;  // clock value when the request was sent
    std::string method;
    std::string url;
    std::string tag;
    bool completed = false;  // its response was delivered
    bool succeeded = false;
    long statusCode = 0;
    std::string errorText;
    double completedTime = 0;
};

class HttpClient {
public:
    using Clock = std::function<double()>;

    static HttpClient& getInstance();

    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();  // shuts down
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests sent afterwards.
    void setOptions(const HttpOptions& options) { m_options = options; }
    const HttpOptions& getOptions() const { return m_options; }

    // Time stamp source for the record (the runtime passes its simulated clock).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // A request that cannot be sent (bad scheme, client shut down) still gets its call-back, with a
    // failed response, on the next dispatchResponses().
    void send(Ref<HttpRequest> request);

    // Returns the number of call-backs run. Responses that complete while call-backs run wait for the
    // next call. A nested call from inside a call-back does nothing.
    std::size_t dispatchResponses();

    // Block up to maxWait until at least one response is ready to dispatch (for tests and exit flushes).
    bool waitForResponses(std::chrono::milliseconds maxWait);

    // Sent requests whose call-back has not run yet.
    std::size_t getPendingCount() const { return m_pending.size(); }

    // Abort every transfer in flight and join the worker. Pending call-backs never run; their requests
    // and targets are released here. Later sends fail. Safe to call twice.
    void shutdown();
    bool isShutDown() const { return m_shutDown; }

    const std::vector<HttpRecord>& getRecords() const { return m_records; }
    void clearRecords() { m_records.clear(); }

private:
    bool ensureWorker();
    void fail(std::uint64_t id, std::string error);
    HttpRecord* findRecord(std::uint64_t id);

    HttpOptions m_options;
    Clock m_clock;
    std::unique_ptr<detail::HttpWorker> m_worker;
    std::unordered_map<std::uint64_t, Ref<HttpRequest>> m_pending;
    std::vector<detail::HttpResult> m_refused;  // failed before reaching the worker
    std::vector<HttpRecord> m_records;
    std::uint64_t m_nextId = 0;
    bool m_shutDown = false;
    bool m_dispatching = false;
};

}  // namespace lumi
