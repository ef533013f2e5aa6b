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

// curl_global_init once per process, cleaned up at exit (after every client built since).
void ensureCurlGlobal();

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

    // Create the multi handle and the thread; false (and logged) if curl will not start.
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
    void publish(std::vector<HttpResult>& results);

    void* m_multi = nullptr;  // CURLM*, kept opaque so this header needs no curl
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_resultsReady;
    std::vector<HttpJob> m_jobs;        // guarded by m_mutex
    std::vector<HttpResult> m_results;  // guarded by m_mutex
    bool m_stop = false;                // guarded by m_mutex
    std::size_t m_aborted = 0;          // written by the worker before it exits, read after join
};

}  // namespace lumi::detail
