/*
 * Runs HTTP transfers on one thread through a curl multi handle, taking jobs in and giving results
 * out under one mutex. submit() queues a job and wakes the thread; runTransfers() turns it into a
 * Transfer, lets curl advance it and publishes a plain result for takeResults(). If curl cannot
 * start, failEveryJob() answers the queue instead, so callers see ordinary failures. stop() joins
 * the thread before it undoes curl's global init, because the thread's handles depend on it.
 */
#include "engine/net/detail/HttpWorker.hpp"

#include <curl/curl.h>

#include <memory>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/net/CurlLibrary.hpp"

namespace lumi::detail {
namespace {

// The worker waits this long at most between looks at its queue even without a wake-up; curl's own
// timers (timeouts) shorten the wait when they are due sooner.
constexpr int kIdlePollMs = 1000;

CURLM* multiOf(void* p) { return static_cast<CURLM*>(p); }

// One transfer in flight; lives on the worker thread only.
struct Transfer {
    // The cap is copied since the job is gone while the transfer runs. The empty error buffer lets
    // finish() tell whether curl wrote a message.
    explicit Transfer(const HttpJob& job) : id(job.id), maxBodyBytes(job.maxBodyBytes) { errorBuffer[0] = '\0'; }
    // curl keeps a pointer to the header list, not a copy, so the easy handle goes first. This
    // also frees a half-built transfer when makeTransfer() gives up.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    std::uint64_t id;
    std::size_t maxBodyBytes;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> body;
    bool overflow = false;
    char errorBuffer[CURL_ERROR_SIZE];
};

// Runs inside curl_multi_perform() as body data arrives. The size is checked before the copy, so
// body stays within the cap: with 65536 allowed and 60000 held, a chunk of 8000 sets overflow and
// is not stored.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > t->maxBodyBytes) {
        t->overflow = true;
        return 0;  // anything short of `bytes` makes curl fail the transfer
    }
    t->body.insert(t->body.end(), data, data + bytes);
    return bytes;
}

std::string bodyCapText(std::size_t cap) {
    return "response body larger than the " + std::to_string(cap) + "-byte limit";
}

std::unique_ptr<Transfer> makeTransfer(const HttpJob& job) {
    // On the heap because curl is given its address for the error buffer and the write call-back;
    // it must not move while the handle exists.
    auto t = std::make_unique<Transfer>(job);
    t->easy = curl_easy_init();
    if (!t->easy) return nullptr;
    CURL* e = t->easy;
    bool ok = true;
    auto set = [&ok](CURLcode rc) { ok = ok && rc == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, job.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, t.get()));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodyBytes)));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
    // Aborting a transfer still resolving a name must not wait for the resolver thread.
    set(curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L));
    for (const auto& h : job.headers) {
        // A failed append returns null and leaves the old list intact; holding the result apart
        // keeps that list reachable for the destructor.
        curl_slist* grown = curl_slist_append(t->headers, h.c_str());
        if (!grown) return nullptr;
        t->headers = grown;
    }
    if (t->headers) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers));
    // The size is set before the copy, so curl takes that many bytes, zero bytes included. It must
    // copy them, as the job is dropped before the transfer ends.
    if (job.post) {
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size())));
        set(curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str()));
    }
    if (!ok) return nullptr;
    return t;
}

HttpResult finish(Transfer& t, CURLcode code) {
    HttpResult r;
    r.id = t.id;
    // An overflow arrives here as a curl write error, so the flag is tested first. The other code
    // means curl refused the announced length; both give the same text.
    if (t.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        r.errorText = bodyCapText(t.maxBodyBytes);
        return r;
    }
    if (code != CURLE_OK) {
        r.errorText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        return r;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.statusCode = status;
    // Redirects are not followed, so a 302 ends here as unsuccessful with its status and body
    // kept; a 204 succeeds.
    r.succeeded = status >= 200 && status < 300;
    if (!r.succeeded) r.errorText = "HTTP status " + std::to_string(status);
    r.body = std::move(t.body);
    return r;
}

}  // namespace

struct HttpWorker::Backend {};

HttpWorker::HttpWorker() = default;
HttpWorker::~HttpWorker() { stop(); }

bool HttpWorker::start() {
    if (m_thread.joinable()) return true;
    // curl's global state is counted: this init is matched by the cleanup in stop(). It is made on the
    // calling thread, which outlives the worker: what curl's TLS library keeps for the thread that set it
    // up must not be left behind by a worker thread's end. Transfers and their handles are the worker's.
    m_curlReady = curlLibraryLoaded() && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (curlLibraryLoaded() && !m_curlReady) logLine("http: curl_global_init failed; every request fails");
    m_thread = std::thread([this] { run(); });
    return true;
}

void HttpWorker::wakeLocked() {
    // Under the mutex, so the worker cannot free the multi handle in between.
    if (m_multi) curl_multi_wakeup(multiOf(m_multi));
    m_wake.notify_one();
}

void HttpWorker::submit(HttpJob job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    wakeLocked();
}

std::vector<HttpResult> HttpWorker::takeResults() {
    std::vector<HttpResult> out;
    std::lock_guard lock(m_mutex);
    out.swap(m_results);
    return out;
}

bool HttpWorker::waitForResults(std::chrono::milliseconds maxWait) {
    std::unique_lock lock(m_mutex);
    return m_resultsReady.wait_for(lock, maxWait, [this] { return !m_results.empty(); });
}

std::size_t HttpWorker::stop() {
    if (!m_thread.joinable()) return 0;
    {
        // This lock must end before the join: the worker takes the same mutex to see m_stop and to
        // clear m_multi.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        wakeLocked();
    }
    m_thread.join();
    if (m_curlReady) curl_global_cleanup();
    m_curlReady = false;
    std::lock_guard lock(m_mutex);
    // Cut-off transfers plus jobs never picked up: 2 in flight and 3 queued give 5. Finished
    // results nobody took are dropped uncounted.
    const std::size_t aborted = m_aborted + m_jobs.size();
    m_jobs.clear();
    m_results.clear();
    return aborted;
}

void HttpWorker::publish(std::vector<HttpResult>& results) {
    if (results.empty()) return;
    {
        std::lock_guard lock(m_mutex);
        for (auto& r : results) m_results.push_back(std::move(r));
    }
    results.clear();
    m_resultsReady.notify_all();
}

void HttpWorker::run() {
    CURLM* multi = m_curlReady ? curl_multi_init() : nullptr;
    if (m_curlReady && !multi) logLine("http: curl_multi_init failed; every request fails");
    {
        // Jobs submitted before this point find no handle to wake, but both loops look at the
        // queue before they first wait.
        std::lock_guard lock(m_mutex);
        m_multi = multi;
    }
    if (multi)
        runTransfers(multi);
    else
        failEveryJob();
    {
        // Cleared before the cleanup below, so a later wake-up finds null rather than a freed
        // handle.
        std::lock_guard lock(m_mutex);
        m_multi = nullptr;
    }
    if (multi) curl_multi_cleanup(multi);
}

// Without curl every request fails as it would without a network, when its turn comes.
void HttpWorker::failEveryJob() {
    std::vector<HttpJob> jobs;
    std::vector<HttpResult> done;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) break;
            jobs.swap(m_jobs);
        }
        for (const auto& job : jobs) {
            HttpResult r;
            r.id = job.id;
            r.errorText = "no HTTP library";
            done.push_back(std::move(r));
        }
        jobs.clear();
        publish(done);
    }
}

void HttpWorker::runTransfers(void* multiHandle) {
    CURLM* multi = multiOf(multiHandle);
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::vector<HttpJob> jobs;
    std::vector<HttpResult> done;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) break;
            jobs.swap(m_jobs);
        }
        for (const auto& job : jobs) {
            auto t = makeTransfer(job);
            if (!t || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpResult r;
                r.id = job.id;
                r.errorText = "could not set up the transfer";
                done.push_back(std::move(r));
                continue;
            }
            CURL* easy = t->easy;
            active.emplace(easy, std::move(t));
        }
        jobs.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;  // msg dies with remove_handle below
            auto it = active.find(easy);
            if (it == active.end()) continue;
            done.push_back(finish(*it->second, code));
            // The multi handle must let go of the easy handle before erase() destroys the Transfer
            // that owns it; finish() has already taken what it needs.
            curl_multi_remove_handle(multi, easy);
            active.erase(it);
        }
        // Handed over before the poll, which may sleep for up to 1000 ms.
        publish(done);
        // A wake-up sent after the queue was looked at is remembered by curl and ends this poll at
        // once, so a new job or a stop is not left waiting.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
    m_aborted = active.size();
    active.clear();
}

}  // namespace lumi::detail
