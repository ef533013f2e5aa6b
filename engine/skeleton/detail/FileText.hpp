#pragma once
// Whole-file reads for the skeleton loaders: content names go through FileUtils (assets lookup, read
// counts, missing-file records); absolute paths are read as they are.

#include <optional>
#include <string>
#include <string_view>

namespace lumi::detail {

// Files larger than this are refused: no skeleton or atlas of ours comes near it.
constexpr size_t kMaxSkeletonFileBytes = 64u << 20;

// The file's text, or nothing when it is missing, unreadable or too large.
std::optional<std::string> readContentFile(std::string_view nameOrPath);

// "dir/sub/file.atlas" -> "dir/sub/"; "file.atlas" -> "".
std::string_view folderOf(std::string_view path);

}  // namespace lumi::detail
