#pragma once
// A shared library opened while the game runs instead of by the dynamic loader at start, for a feature
// the first frame does not need (sound, requests). Once open it stays open until the process ends: its
// threads may still run at exit, and the leak checker needs its symbols then.
//
//   RuntimeLibrary curl("http", "LUMI_CURL_LIBRARY", {"libcurl.so.4"}, "requests fail as without a network");
//   auto init = curl.function<CURLcode (*)(long)>("curl_global_init");  // null when it is not there
//   if (curl.usable()) ...
//
// Without the library, or with a function missing from it, the feature is off: one log line says which
// file could not be loaded and what the game does without it.

#include <initializer_list>
#include <string>

namespace lumi {

class RuntimeLibrary {
public:
    // Opens the first of `files` that loads; when the environment sets `overrideVariable`, the file it
    // names is the only one tried. `module` starts the log line, `withoutIt` ends it.
    RuntimeLibrary(const char* module, const char* overrideVariable, std::initializer_list<const char*> files,
                   const char* withoutIt);
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    // Open, and every function asked for so far was found.
    bool usable() const { return m_handle && !m_missing; }

    // The library's function `name` as a pointer of type Fn; null when the library is not open or lacks
    // it (logged, and the library counts as unusable from then on).
    template <typename Fn>
    Fn function(const char* name) {
        return reinterpret_cast<Fn>(address(name));
    }

private:
    void* address(const char* name);

    const char* m_module;
    const char* m_withoutIt;
    std::string m_file;
    void* m_handle = nullptr;
    bool m_missing = false;
};

}  // namespace lumi
