// libcurl is opened when the game first needs it (or beside the game once its first frame is up), not by
// the dynamic loader at start: its 27 libraries are about 9 ms the first frame would otherwise wait for. These are
// the curl functions the worker calls, each forwarding to the library's own. Without the library every call fails
// as it does without a network: no handle, no transfer.

// Our own definitions of the variadic functions below must not meet curl's type-checking macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "engine/core/RuntimeLibrary.hpp"
#include "engine/net/CurlLibrary.hpp"

namespace {

struct Curl {
    lumi::RuntimeLibrary library{"http",
                                 "LUMI_CURL_LIBRARY",
                                 {"libcurl.so.4", "libcurl-gnutls.so.4"},
                                 "every request fails as without a network"};
    decltype(&::curl_global_init) globalInit = library.function<decltype(globalInit)>("curl_global_init");
    decltype(&::curl_global_cleanup) globalCleanup =
        library.function<decltype(globalCleanup)>("curl_global_cleanup");
    decltype(&::curl_easy_init) easyInit = library.function<decltype(easyInit)>("curl_easy_init");
    decltype(&::curl_easy_cleanup) easyCleanup = library.function<decltype(easyCleanup)>("curl_easy_cleanup");
    decltype(&::curl_easy_setopt) easySetopt = library.function<decltype(easySetopt)>("curl_easy_setopt");
    decltype(&::curl_easy_getinfo) easyGetinfo = library.function<decltype(easyGetinfo)>("curl_easy_getinfo");
    decltype(&::curl_easy_strerror) easyStrerror = library.function<decltype(easyStrerror)>("curl_easy_strerror");
    decltype(&::curl_slist_append) slistAppend = library.function<decltype(slistAppend)>("curl_slist_append");
    decltype(&::curl_slist_free_all) slistFreeAll =
        library.function<decltype(slistFreeAll)>("curl_slist_free_all");
    decltype(&::curl_multi_init) multiInit = library.function<decltype(multiInit)>("curl_multi_init");
    decltype(&::curl_multi_cleanup) multiCleanup = library.function<decltype(multiCleanup)>("curl_multi_cleanup");
    decltype(&::curl_multi_add_handle) multiAddHandle =
        library.function<decltype(multiAddHandle)>("curl_multi_add_handle");
    decltype(&::curl_multi_remove_handle) multiRemoveHandle =
        library.function<decltype(multiRemoveHandle)>("curl_multi_remove_handle");
    decltype(&::curl_multi_perform) multiPerform = library.function<decltype(multiPerform)>("curl_multi_perform");
    decltype(&::curl_multi_info_read) multiInfoRead =
        library.function<decltype(multiInfoRead)>("curl_multi_info_read");
    decltype(&::curl_multi_poll) multiPoll = library.function<decltype(multiPoll)>("curl_multi_poll");
    decltype(&::curl_multi_wakeup) multiWakeup = library.function<decltype(multiWakeup)>("curl_multi_wakeup");
};

// The library, opened by the first call (from whichever thread makes it); null when it is not usable.
const Curl* curl() {
    static const Curl loaded;
    return loaded.library.usable() ? &loaded : nullptr;
}

}  // namespace

bool lumi::curlLibraryLoaded() { return curl() != nullptr; }

extern "C" {

CURLcode curl_global_init(long flags) {
    const Curl* c = curl();
    return c ? c->globalInit(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup(void) {
    if (const Curl* c = curl()) c->globalCleanup();
}

CURL* curl_easy_init(void) {
    const Curl* c = curl();
    return c ? c->easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    if (const Curl* c = curl()) c->easyCleanup(handle);
}

// The value's type follows from the option's number range, as curl's own headers define them.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const Curl* c = curl();
    if (!c) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = c->easySetopt(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = c->easySetopt(handle, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = c->easySetopt(handle, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = c->easySetopt(handle, option, va_arg(args, curl_off_t));
    else
        rc = c->easySetopt(handle, option, va_arg(args, void*));  // a struct curl_blob*
    va_end(args);
    return rc;
}

// Every kind of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const Curl* c = curl();
    if (!c) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return c->easyGetinfo(handle, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    const Curl* c = curl();
    return c ? c->easyStrerror(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const Curl* c = curl();
    return c ? c->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (const Curl* c = curl()) c->slistFreeAll(list);
}

CURLM* curl_multi_init(void) {
    const Curl* c = curl();
    return c ? c->multiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const Curl* c = curl();
    return c ? c->multiCleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    const Curl* c = curl();
    return c ? c->multiAddHandle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    const Curl* c = curl();
    return c ? c->multiRemoveHandle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const Curl* c = curl();
    return c ? c->multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const Curl* c = curl();
    return c ? c->multiInfoRead(multi, queued) : nullptr;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extraFds[], unsigned int extraCount, int timeoutMs,
                          int* ready) {
    const Curl* c = curl();
    return c ? c->multiPoll(multi, extraFds, extraCount, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const Curl* c = curl();
    return c ? c->multiWakeup(multi) : CURLM_BAD_HANDLE;
}

}  // extern "C"
