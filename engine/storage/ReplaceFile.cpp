/*
 * Replaces a whole file through the shared atomic writer, with no test hook and no syncs.
 */
#include "engine/storage/ReplaceFile.hpp"

#include "engine/storage/detail/AtomicFile.hpp"

namespace lumi {

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    return detail::writeFileAtomically(path, bytes, nullptr, error, nullptr, /*durable=*/false);
}

}  // namespace lumi
