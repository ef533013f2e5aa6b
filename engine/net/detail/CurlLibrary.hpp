#pragma once
// libcurl is opened at run time (engine/net/CurlLibrary.cpp forwards the curl functions the worker calls).

namespace lumi::detail {

// Opens libcurl the first time it is asked (logged once when it cannot); true when it is usable.
bool curlLibraryLoaded();

}  // namespace lumi::detail
