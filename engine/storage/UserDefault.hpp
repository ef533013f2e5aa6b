#pragma once
// The persisted key-value store: typed settings kept in an XML property list in the data directory.
//
//   get<Type>ForKey(key, fallback)   the stored value; the fallback when the key was never written
//   set<Type>ForKey(key, value)      changes the in-memory value only
//   flush()                          write-through: replaces the file atomically (temp file, fsync, rename)
//   setCoalescedWrites(true)         flush() only marks the file for writing; writePendingChanges() (the
//                                    game's frame loop calls it at the end of every frame) writes it once
//   allValues()                      every key with its typed value, sorted by key (for the state dump)
//
// Types are bool, 32-bit integer, 32-bit float and string. Reading a key as another numeric type converts
// it (bool is 0/1); reading a string as a number or a number as a string gives the fallback.
//
// The game must keep running whatever the disk does:
// - a missing file is a first run: the store starts empty;
// - an unreadable, corrupt or truncated file is logged and moved aside as "<file>.bad" (".bad.2", ... when
//   older copies exist), and the store starts empty; it is never overwritten unless a copy was kept;
// - a failed flush (read-only directory, full disk) is logged, leaves the previous file as it was and keeps
//   the values in memory; the next flush tries again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/storage/detail/AtomicFile.hpp"

namespace lumi {

class UserDefault {
public:
    using Value = std::variant<bool, std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    using FlushStage = detail::WriteStage;
    using FlushFaultHook = detail::WriteFaultHook;

    static constexpr const char* kFileName = "UserDefault.plist";

    // The process-wide store, opened on first use at FileUtils' writable path + kFileName (memory only
    // when no writable path is set).
    static UserDefault* getInstance();
    // Drops the process-wide store without flushing; the next getInstance() opens the file again.
    static void destroyInstance();

    // Opens (loads) the store backed by `filePath`; an empty path keeps it in memory only.
    explicit UserDefault(std::string filePath);
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(std::string_view key, bool fallback = false) const;
    std::int32_t getIntegerForKey(std::string_view key, std::int32_t fallback = 0) const;
    float getFloatForKey(std::string_view key, float fallback = 0.0f) const;
    std::string getStringForKey(std::string_view key, std::string_view fallback = {}) const;

    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, std::int32_t value);
    void setFloatForKey(std::string_view key, float value);
    void setStringForKey(std::string_view key, std::string_view value);

    bool contains(std::string_view key) const { return m_values.find(key) != m_values.end(); }
    void removeKey(std::string_view key);

    // True when the file now holds every value (or nothing changed since the last successful flush).
    // With coalesced writes: the write is left for writePendingChanges(); false only when the last write
    // failed.
    bool flush();

    // Coalesced writes: a host flooding the game with notices, or a launch walking hundreds of keys, each
    // followed by a flush, made as many whole-file writes with two syncs each on the engine thread. With
    // it on, the file is written at most once per frame and a crash loses at most that frame's changes.
    void setCoalescedWrites(bool on) { m_coalesce = on; }
    // Writes what flush() marked since the last write (nothing when nothing is marked); its result.
    bool writePendingChanges();
    // Files this store has written (successful replacements) since it was opened.
    int getWriteCount() const { return m_writes; }

    const Values& allValues() const { return m_values; }
    const std::string& getFilePath() const { return m_path; }
    // Where the last corrupt file was put aside ("" when none was).
    const std::string& getBadCopyPath() const { return m_badCopy; }

    // Tests: inject failures into the steps of the atomic write.
    void setFlushFaultHook(FlushFaultHook hook) { m_hook = std::move(hook); }
    // Runs after every successful write of the file (the browser build copies it to the browser's storage).
    void setAfterWriteHook(std::function<void()> hook) { m_afterWrite = std::move(hook); }

private:
    void load();
    void setValue(std::string_view key, Value value);
    // Keeps an unusable file aside; false when neither a rename nor a copy worked.
    bool putAside(const std::string& reason, const std::string* bytes);

    std::string m_path;
    Values m_values;
    bool writeNow();   // writeFile, remembering its result
    bool writeFile();  // the atomic replace itself

    bool m_dirty = false;
    bool m_coalesce = false;
    bool m_writeMarked = false;
    bool m_lastWriteOk = true;
    int m_writes = 0;
    // Set when a corrupt file could not be kept aside: flushing would destroy it, so flushes are refused.
    bool m_protectFile = false;
    std::string m_badCopy;
    FlushFaultHook m_hook;
    std::function<void()> m_afterWrite;
};

}  // namespace lumi
