/*
 * Thin, stateless wrappers turn SDL and environment queries into plain values: strings SDL
 * allocates are copied into std::string and freed before returning, and a failed query yields an
 * empty string or false.
 */
#include "engine/platform/SystemInfo.hpp"

#include <cstdlib>

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace lumi {

std::string systemLanguageCode() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string code;
    if (locales && locales[0].language) {
        // Copies at most 8 characters, lower-casing each, so "FR" gives "fr". The unsigned char
        // cast matters because tolower is undefined for negative char values.
        for (const char* p = locales[0].language; *p && code.size() < 8; ++p)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    SDL_free(locales);
    return code;
}

std::string userDataDirectory(const std::string& organisation, const std::string& application) {
    char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!path) return {};
    std::string result(path);
    SDL_free(path);
    return result;
}

std::string executableDirectory() {
    char* path = SDL_GetBasePath();
    if (!path) return {};
    std::string result(path);
    SDL_free(path);
    return result;
}

bool hasDisplayServer() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset; the first non-empty one settles the
        // answer.
        if (value && *value) return true;
    }
    return false;
}

bool showSystemMessageBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace lumi

namespace lumi {

void keepGpuShaderCacheIn(const std::string& dir) {
    if (dir.empty()) return;
    ::setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), /*overwrite=*/0);
}

}  // namespace lumi
