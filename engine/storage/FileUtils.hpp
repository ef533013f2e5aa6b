#pragma once
// Where files live: the read-only content pack (assets) and the per-user writable (data) directory.
//
//   setAssetsDirectory / getAssetsDirectory   the content pack; names are looked up under it, subfolders too
//   setWritablePath / getWritablePath         the data directory (the runtime picks it), with a trailing '/'
//   fullPathForFilename(name)                 the content file's full path, or "" when it is missing
//   getMissingAssets()                        names asked for and not found, first-asked order, no repeats
//   readFile / readTextFile                   whole file by content name or absolute path
//   fileExists(name or path)                  quiet check: logs and records nothing
//   getReadCount(name or path)                successful reads of that file so far (loaders must cache)
//
// A content name is a file name as the game spells it, spaces, apostrophes and all ("Other button.mp3"); a
// name with a folder ("fonts/cars.ttf") is taken relative to the assets directory. Names that would leave the
// assets directory (absolute, or with a ".." segment) are refused and count as missing. Each missing name is
// logged once per run. Thread-safe: the lookup tables are guarded.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumi {

class FileUtils {
public:
    // The process-wide instance the engine's loaders use.
    static FileUtils* getInstance();

    FileUtils() = default;
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    void setAssetsDirectory(std::string dir);
    std::string getAssetsDirectory() const;
    void setWritablePath(std::string dir);
    std::string getWritablePath() const;

    std::string fullPathForFilename(std::string_view name);
    // True when a name written inside a content file (a particle description's texture, an atlas page)
    // stays inside the pack: not empty, not absolute, no ".." segment.
    static bool isContentName(std::string_view name);
    std::vector<std::string> getMissingAssets() const;

    // Absolute paths are read as they are; anything else is a content name (see fullPathForFilename).
    // Nothing, and a log line, when the file is missing or cannot be read.
    std::optional<std::vector<std::uint8_t>> readFile(std::string_view nameOrPath);
    std::optional<std::string> readTextFile(std::string_view nameOrPath);
    bool fileExists(std::string_view nameOrPath) const;
    int getReadCount(std::string_view nameOrPath) const;

    // Forget missing names and read counts (a new run in the same process; tests).
    void resetRecords();
    // Rescan the assets directory (files added after the first lookup).
    void refreshAssetIndex();

private:
    // Empty when absent. Caller holds m_mutex.
    std::string resolveLocked(std::string_view name) const;
    // resolveLocked, and on a miss the log line and the record.
    std::string findOrNoteLocked(std::string_view name);
    void buildIndexLocked() const;
    std::optional<std::string> readLocked(std::string_view nameOrPath);
    void noteMissingLocked(std::string_view name, const char* why);

    mutable std::mutex m_mutex;
    std::string m_assets;    // with trailing '/' unless empty
    std::string m_writable;  // with trailing '/' unless empty
    // Index of the assets tree by bare file name, built on first use.
    mutable bool m_indexed = false;
    mutable std::unordered_map<std::string, std::string> m_index;
    std::vector<std::string> m_missing;
    std::set<std::string, std::less<>> m_missingSet;
    std::map<std::string, int, std::less<>> m_readCounts;  // by full path
};

}  // namespace lumi
