#pragma once
// The HTTP client's worker: a curl multi handle driving every transfer at once on its own thread
// (HttpWorker.cpp), or the browser's fetch without a thread (HttpWorkerWeb.cpp, the web build).
// Private to engine/net. It trades only plain data with the engine thread, under one mutex.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumi::detail {

struct HttpJob {
    std::uint64_t id = 0;
    bool post = false;
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    std::size_t maxBodyBytes = 0;
};

struct HttpResult {
    std::uint64_t id = 0;
    long statusCode = 0;
    bool succeeded = false;
    std::string errorText;
    std::vector<char> body;
};

class HttpWorker {
public:
    HttpWorker();
    ~HttpWorker();  // stops
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Opens curl (its library when not open yet, its global state) and starts the thread, which makes
    // the multi handle. A curl that will not start (logged) fails every request as a network would.
    // False only where no worker can run at all.
    bool start();
    void submit(HttpJob job);
    std::vector<HttpResult> takeResults();
    bool waitForResults(std::chrono::milliseconds maxWait);
    // Abort every transfer in flight, join the thread. Returns how many transfers were cut off.
    std::size_t stop();

private:
    // What a backend without a thread (the browser's fetch) keeps; unused by the curl worker.
    struct Backend;
    std::unique_ptr<Backend> m_backend;

    void run();
    void runTransfers(void* multi);
    void failEveryJob();
    void publish(std::vector<HttpResult>& results);
    void wakeLocked();  // caller holds m_mutex

    void* m_multi = nullptr;  // CURLM* while the worker runs curl, kept opaque so this header needs no curl;
                              // guarded by m_mutex
    std::condition_variable m_wake;  // a worker without curl waits on this for its jobs
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_resultsReady;
    std::vector<HttpJob> m_jobs;        // guarded by m_mutex
    std::vector<HttpResult> m_results;  // guarded by m_mutex
    bool m_stop = false;                // guarded by m_mutex
    std::size_t m_aborted = 0;          // written by the worker before it exits, read after join
    bool m_curlReady = false;           // curl_global_init made by start(), undone by stop()
};

}  // namespace lumi::detail
