/*
 * Loads text through the shared FileUtils and applies the size cap once the whole file is in
 * memory; folderOf returns a view into its argument, valid while that text lives.
 */
#include "engine/skeleton/detail/FileText.hpp"

#include "engine/storage/FileUtils.hpp"

namespace lumi::detail {

std::optional<std::string> readContentFile(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return std::nullopt;
    auto text = FileUtils::getInstance()->readTextFile(nameOrPath);
    if (text && text->size() > kMaxSkeletonFileBytes) return std::nullopt;
    return text;
}

std::string_view folderOf(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

}  // namespace lumi::detail
