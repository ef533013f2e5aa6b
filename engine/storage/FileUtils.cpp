/*
 * Turns content names and absolute paths into files on disk, reads them whole and keeps counts and
 * misses. Public methods that touch the shared tables take m_mutex once and then call the helpers
 * ending in Locked, which must not lock again because std::mutex is not recursive. A name is tried
 * directly under the assets directory first; a bare name then goes through an index of the tree,
 * built at the first such miss and dropped when the directory changes or a refresh is asked for.
 */
#include "engine/storage/FileUtils.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.hpp"

namespace lumi {
namespace {

namespace fs = std::filesystem;

// Empty stays empty: a lone "/" would point at the filesystem root and defeat the m_assets.empty()
// checks.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A name may not climb out of the assets directory.
bool leavesAssets(std::string_view name) {
    if (!name.empty() && name.front() == '/') return true;
    // Segments are compared whole, so "a..b.png" passes while "fonts/.." is refused: the first
    // segment ends at 5, the next runs from 6 to the end and equals "..".
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

int segmentCount(const std::string& rel) { return static_cast<int>(std::count(rel.begin(), rel.end(), '/')); }

// Sizes the buffer from the end position, then fills it in one read. A short read gives nothing,
// while an empty file gives an empty buffer, so callers can tell the two apart.
template <typename Buffer>
std::optional<Buffer> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0, std::ios::beg);
    Buffer buf(static_cast<size_t>(size), {});
    if (size > 0 && !in.read(reinterpret_cast<char*>(buf.data()), size)) return std::nullopt;
    return buf;
}

}  // namespace

bool FileUtils::isContentName(std::string_view name) { return !name.empty() && !leavesAssets(name); }

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setAssetsDirectory(std::string dir) {
    // Kept absolute: a full path handed out is then read back as a path, not looked up again as a name
    // (the sound and skeleton loaders take the full path; a relative pack such as the default one broke).
    if (!dir.empty() && dir.front() != '/') {
        std::error_code ec;
        fs::path absolute = fs::absolute(dir, ec);
        if (!ec) dir = absolute.lexically_normal().string();
    }
    std::lock_guard lock(m_mutex);
    m_assets = withSlash(std::move(dir));
    // The index is dropped under the same lock as the directory change, or a lookup could join an
    // old relative path to the new root.
    m_indexed = false;
    m_index.clear();
}

std::string FileUtils::getAssetsDirectory() const {
    std::lock_guard lock(m_mutex);
    return m_assets;
}

void FileUtils::setWritablePath(std::string dir) {
    std::lock_guard lock(m_mutex);
    m_writable = withSlash(std::move(dir));
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(m_mutex);
    return m_writable;
}

void FileUtils::refreshAssetIndex() {
    std::lock_guard lock(m_mutex);
    m_indexed = false;
    m_index.clear();
}

void FileUtils::buildIndexLocked() const {
    // Set before the scan, so a failed or empty listing is not repeated at each miss; a refresh or
    // a new directory clears it.
    m_indexed = true;
    m_index.clear();
    if (m_assets.empty()) return;
    std::error_code ec;
    fs::recursive_directory_iterator it(m_assets, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        logLine("files: cannot list the assets directory %s: %s", m_assets.c_str(), ec.message().c_str());
        return;
    }
    // increment(ec) reports an error where ++ would throw; the walk then stops and keeps the
    // entries gathered so far.
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string rel = fs::relative(it->path(), m_assets, typeEc).generic_string();
        if (typeEc || rel.empty()) continue;
        std::string base = it->path().filename().string();
        auto [slot, inserted] = m_index.try_emplace(base, rel);
        if (inserted) continue;
        // The same name in two folders: the shallower (then alphabetically first) one wins, whatever the
        // directory order, so every machine picks the same file.
        std::string& kept = slot->second;
        // Pairs compare folder depth first, then text: "ui/x.png" (1) beats "a/b/x.png" (2), and
        // "a/x.png" beats "ui/x.png" at equal depth.
        bool better = std::pair(segmentCount(rel), rel) < std::pair(segmentCount(kept), kept);
        logLine("files: \"%s\" exists as %s and %s; using %s", base.c_str(), kept.c_str(), rel.c_str(),
                better ? rel.c_str() : kept.c_str());
        if (better) kept = rel;
    }
}

std::string FileUtils::resolveLocked(std::string_view name) const {
    if (name.empty() || m_assets.empty() || leavesAssets(name)) return {};
    std::string direct = m_assets + std::string(name);
    if (isRegularFile(direct)) return direct;
    // A name with a folder is exact: it does not fall back to the index, which is keyed by bare
    // names.
    if (name.find('/') != std::string_view::npos) return {};
    if (!m_indexed) buildIndexLocked();
    auto it = m_index.find(std::string(name));
    if (it == m_index.end()) return {};
    std::string full = m_assets + it->second;
    // The index may be older than the disk, so the file is checked again.
    return isRegularFile(full) ? full : std::string();
}

void FileUtils::noteMissingLocked(std::string_view name, const char* why) {
    if (m_missingSet.contains(name)) return;
    m_missingSet.emplace(name);
    m_missing.emplace_back(name);
    std::string n(name);
    logLine("files: %s \"%s\"", why, n.c_str());
}

std::string FileUtils::fullPathForFilename(std::string_view name) {
    std::lock_guard lock(m_mutex);
    return findOrNoteLocked(name);
}

std::string FileUtils::findOrNoteLocked(std::string_view name) {
    std::string full = resolveLocked(name);
    if (!full.empty()) return full;
    if (name.empty())
        noteMissingLocked(name, "asked for a file with an empty name");
    else if (leavesAssets(name))
        noteMissingLocked(name, "refused a file name that leaves the assets directory:");
    else if (m_assets.empty())
        noteMissingLocked(name, "no assets directory set; missing asset");
    else
        noteMissingLocked(name, "missing asset");
    return {};
}

std::vector<std::string> FileUtils::getMissingAssets() const {
    std::lock_guard lock(m_mutex);
    return m_missing;
}

// Resolves only: the result is a path for readWhole, not file contents. A missing absolute path is
// logged on each call and does not enter the missing list, unlike a content name.
std::optional<std::string> FileUtils::readLocked(std::string_view nameOrPath) {
    std::string path;
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        path = std::string(nameOrPath);
        if (!isRegularFile(path)) {
            logLine("files: no file at %s", path.c_str());
            return std::nullopt;
        }
    } else {
        path = findOrNoteLocked(nameOrPath);
        if (path.empty()) return std::nullopt;
    }
    return path;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(std::string_view nameOrPath) {
    std::lock_guard lock(m_mutex);
    auto path = readLocked(nameOrPath);
    if (!path) return std::nullopt;
    auto data = readWhole<std::vector<std::uint8_t>>(*path);
    if (!data) {
        logLine("files: cannot read %s", path->c_str());
        return std::nullopt;
    }
    // Keyed by full path, so reads by content name and by the matching absolute path add to one
    // count.
    ++m_readCounts[*path];
    return data;
}

std::optional<std::string> FileUtils::readTextFile(std::string_view nameOrPath) {
    std::lock_guard lock(m_mutex);
    auto path = readLocked(nameOrPath);
    if (!path) return std::nullopt;
    auto data = readWhole<std::string>(*path);
    if (!data) {
        logLine("files: cannot read %s", path->c_str());
        return std::nullopt;
    }
    ++m_readCounts[*path];
    return data;
}

bool FileUtils::fileExists(std::string_view nameOrPath) const {
    std::lock_guard lock(m_mutex);
    if (!nameOrPath.empty() && nameOrPath.front() == '/') return isRegularFile(std::string(nameOrPath));
    return !resolveLocked(nameOrPath).empty();
}

int FileUtils::getReadCount(std::string_view nameOrPath) const {
    std::lock_guard lock(m_mutex);
    std::string path =
        (!nameOrPath.empty() && nameOrPath.front() == '/') ? std::string(nameOrPath) : resolveLocked(nameOrPath);
    // An unresolved name gives an empty path, which is not a key here since the readers count only
    // after a successful load, so the answer is 0.
    auto it = m_readCounts.find(path);
    return it == m_readCounts.end() ? 0 : it->second;
}

void FileUtils::resetRecords() {
    std::lock_guard lock(m_mutex);
    // Both missing tables go together: a name left in the set would not be logged or listed again.
    m_missing.clear();
    m_missingSet.clear();
    m_readCounts.clear();
}

}  // namespace lumi
