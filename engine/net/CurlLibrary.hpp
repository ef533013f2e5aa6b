#pragma once
// libcurl is opened at run time (CurlLibrary.cpp forwards the curl functions the HTTP worker calls).

namespace lumi {

// Opens libcurl the first time it is asked (logged once when it cannot); true when it is usable.
bool curlLibraryLoaded();

}  // namespace lumi
