/*
 * Runs HTTP transfers through emscripten_fetch and reports each through its callback. A table maps
 * handles to Transfer records; the handle travels in userData, so callbacks look the record up
 * instead of holding a pointer to it. Being in the table means a transfer is still open: finished
 * and abortFetch both take the entry out before closing the fetch, so the extra onerror from
 * closing finds nothing.
 */
#include "engine/platform/web/WebFetch.hpp"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <unordered_map>

namespace lumi::web {
namespace {

struct Transfer {
    FetchDone done;
    // 0 means no limit.
    std::size_t maxBodyBytes = 0;
    // emscripten_fetch keeps pointers to these until the transfer ends.
    std::vector<std::string> headerStrings;
    std::vector<const char*> headerPointers;
    std::string body;
    // Stays null until emscripten_fetch has returned.
    emscripten_fetch_t* fetch = nullptr;
};

std::unordered_map<FetchHandle, std::unique_ptr<Transfer>>& transfers() {
    static std::unordered_map<FetchHandle, std::unique_ptr<Transfer>> map;
    return map;
}

FetchHandle handleOf(emscripten_fetch_t* f) {
    return static_cast<FetchHandle>(reinterpret_cast<uintptr_t>(f->userData));
}

void finished(emscripten_fetch_t* f, bool transferred) {
    auto& map = transfers();
    auto it = map.find(handleOf(f));
    // Not found: abortFetch is closing it (closing calls onerror once more); the close frees it.
    if (it == map.end()) return;
    // Taken out of the table before anything else runs, so the callback may start or abort other
    // fetches without disturbing this one.
    std::unique_ptr<Transfer> t = std::move(it->second);
    map.erase(it);
    FetchResult r;
    r.statusCode = f->status;
    if (f->status == 0) {
        r.errorText = transferred ? "no response" : "the request failed (network error, timeout or refused)";
    } else if (t->maxBodyBytes && f->numBytes > t->maxBodyBytes) {
        // With a cap of 1000, a body of 1000 bytes passes and one of 1001 is reported like a
        // failed request, with status 0 and no body.
        r.statusCode = 0;
        r.errorText = "response body larger than the " + std::to_string(t->maxBodyBytes) + "-byte limit";
    } else {
        // A 404 is not a success but still hands over its body along with the error text.
        r.succeeded = f->status >= 200 && f->status < 300;
        if (!r.succeeded) r.errorText = "HTTP status " + std::to_string(f->status);
        if (f->data && f->numBytes) r.body.assign(f->data, f->data + f->numBytes);
    }
    // Closing frees the fetch and its data, so status and body have been copied by now.
    emscripten_fetch_close(f);
    if (t->done) t->done(std::move(r));
}

void onSuccess(emscripten_fetch_t* f) { finished(f, true); }
void onError(emscripten_fetch_t* f) { finished(f, false); }

}  // namespace

FetchHandle startFetch(const FetchRequest& request, FetchDone done) {
    static FetchHandle next = 0;
    const FetchHandle handle = ++next;
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->maxBodyBytes = request.maxBodyBytes;
    t->body = request.body;
    for (const std::string& h : request.headers) {
        const auto colon = h.find(':');
        if (colon == std::string::npos) continue;
        std::string value = h.substr(colon + 1);
        // "Accept: text/html" gives "Accept" and "text/html". A value of spaces alone becomes
        // empty. Lines without a colon are left out.
        value.erase(0, value.find_first_not_of(' '));
        t->headerStrings.push_back(h.substr(0, colon));
        t->headerStrings.push_back(value);
    }
    // Pointers are taken only once the list is complete, because a growing vector moves its
    // strings. The null ends the list.
    for (const std::string& s : t->headerStrings) t->headerPointers.push_back(s.c_str());
    t->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request.post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.timeoutMSecs = request.timeoutMs;
    attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
    if (t->headerStrings.size()) attr.requestHeaders = t->headerPointers.data();
    if (request.post) {
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    // Stored before the fetch starts, so a callback that runs during the call can already find it.
    transfers()[handle] = std::move(t);
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    // A fetch that fails at once has finished (and left the table) already.
    if (auto it = transfers().find(handle); it != transfers().end()) it->second->fetch = fetch;
    return handle;
}

// An unknown or finished handle is ignored, so a late abort does no harm.
void abortFetch(FetchHandle handle) {
    auto& map = transfers();
    auto it = map.find(handle);
    if (it == map.end()) return;
    emscripten_fetch_t* f = it->second->fetch;
    map.erase(it);
    // Closing a fetch in flight aborts it; its callbacks find no transfer any more.
    if (f) emscripten_fetch_close(f);
}

}  // namespace lumi::web
