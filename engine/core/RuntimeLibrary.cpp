/*
 * Opens a shared library at run time and looks up its functions by name. The constructor keeps the
 * handle of the first file that loads; address() resolves names against it, and a single missing
 * name leaves usable() false for good.
 */
#include "engine/core/RuntimeLibrary.hpp"

#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/core/Log.hpp"

namespace lumi {

RuntimeLibrary::RuntimeLibrary(const char* module, const char* overrideVariable,
                               std::initializer_list<const char*> files, const char* withoutIt)
    : m_module(module), m_withoutIt(withoutIt) {
#ifdef __EMSCRIPTEN__
    (void)overrideVariable;
    (void)files;
    logLine("%s: no libraries to load in the browser; %s", m_module, m_withoutIt);
#else
    std::string tried, lastError = "no file to try";
    auto attempt = [&](const char* file) {
        // Local: the library's names must not stand in for the forwarding functions of the same names.
        m_handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (m_handle) {
            m_file = file;
            return true;
        }
        // Reading dlerror() also clears it, so the text is fetched once and kept.
        const char* why = dlerror();
        lastError = why ? why : file;
        tried += (tried.empty() ? "" : ", ") + std::string(file);
        return false;
    };
    const char* chosen = overrideVariable ? std::getenv(overrideVariable) : nullptr;
    // An empty variable counts as unset, so the list is still tried.
    if (chosen && *chosen) {
        attempt(chosen);
    } else {
        for (const char* file : files)
            if (attempt(file)) break;
    }
    if (!m_handle)
        logLine("%s: cannot load %s (%s); %s", m_module, tried.c_str(), logging::printable(lastError, 400).c_str(),
                m_withoutIt);
#endif
}

void* RuntimeLibrary::address(const char* name) {
    // Silent, since the constructor has already logged the failed load.
    if (!m_handle) return nullptr;
#ifdef __EMSCRIPTEN__
    (void)name;
    return nullptr;
#else
    void* found = dlsym(m_handle, name);
    // Only the first missing name is logged; later ones just return null.
    if (!found && !m_missing) {
        m_missing = true;
        logLine("%s: %s has no %s; %s", m_module, m_file.c_str(), name, m_withoutIt);
    }
    return found;
#endif
}

}  // namespace lumi
