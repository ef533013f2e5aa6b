#pragma once
// The browser's fetch, for the HTTP client of the web build (only compiled there).
//
//   startFetch(request, done)   starts a transfer; `done` runs later on the engine thread, from the
//                               browser's event loop between frames (never from inside startFetch)
//   abortFetch(handle)          stops a transfer in flight; its `done` never runs
//
// The result carries the status code, whether the status was 2xx, the body (a body over the cap fails
// the transfer) and an error text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumi::web {

struct FetchRequest {
    bool post = false;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    unsigned long timeoutMs = 0;
    std::size_t maxBodyBytes = 0;
};

struct FetchResult {
    long statusCode = 0;
    bool succeeded = false;
    std::string errorText;
    std::vector<char> body;
};

using FetchDone = std::function<void(FetchResult)>;
using FetchHandle = std::uint64_t;

FetchHandle startFetch(const FetchRequest& request, FetchDone done);
void abortFetch(FetchHandle handle);

}  // namespace lumi::web
