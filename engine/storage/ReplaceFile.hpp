#pragma once
// Writing a whole file the safe way for files the engine writes on request (the state dump): the bytes
// go to a temporary file created exclusively beside the target, under a name nobody can guess, which is
// then renamed over it. A link planted where the temporary file would go is never followed, and a reader
// never sees half a file. (The settings store adds syncs for durability: UserDefault.)

#include <string>
#include <string_view>

namespace lumi {

// True once the file holds `bytes`; otherwise `error` says which step failed and the target is untouched.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace lumi
