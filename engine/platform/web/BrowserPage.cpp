#include "engine/platform/web/BrowserPage.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <initializer_list>

namespace lumi::web {

void syncBrowserStorage() {
    EM_ASM({
        if (Module.lumiSyncStorage) Module.lumiSyncStorage();
    });
}

}  // namespace lumi::web

// The page's back gesture: delivered as the Escape key, which the window turns into the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void lumi_back_gesture() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    }
}
