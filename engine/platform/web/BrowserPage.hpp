#pragma once
// What the web build asks of its page (engine/platform/web/shell.html).
//
//   syncBrowserStorage()   copies the data directory to the browser's storage (IndexedDB) now; a sync
//                          asked for while one runs follows it
//
// The page calls back into the engine through lumi_back_gesture(): the browser's back gesture arrives as
// the back key.

namespace lumi::web {

void syncBrowserStorage();

}  // namespace lumi::web
