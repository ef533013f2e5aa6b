// What the web build's page may call (exported by the link, see cmake/WebBuild.cmake): the state dump on
// demand, for the browser test and for looking at a running page from the console.
#include "engine/runtime/StateDump.hpp"

extern "C" int lumi_write_dump(const char* path) { return path && lumi::StateDump::writeFile(path) ? 1 : 0; }
