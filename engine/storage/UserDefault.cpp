/*
 * Keeps typed settings in a map in memory, fills it from a property-list file at construction and
 * writes the whole map back on request. Setters change only the map and raise a dirty flag; a
 * flush then either writes at once or leaves a mark that a later call turns into one write, and
 * both routes end in the same function. Loading never fails outwards: an unusable file is moved or
 * copied aside, and if neither works a flag blocks later writes so the file survives.
 */
#include "engine/storage/UserDefault.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/PlistValue.hpp"

namespace lumi {
namespace {

namespace fs = std::filesystem;

// Numbered ".bad" copies kept side by side; past that the last one is replaced.
constexpr int kMaxBadCopies = 99;

// The slot is built on first use and owns the store; resetting it lets the next request load the
// file afresh.
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// A numeric view of a stored value, or nothing for strings.
std::optional<double> numeric(const UserDefault::Value& v) {
    // Strings fall through to nothing, so the numeric getters answer a stored "12" with their
    // fallback.
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return static_cast<double>(*i);
    if (const auto* f = std::get_if<float>(&v)) return static_cast<double>(*f);
    return std::nullopt;
}

// NaN is caught first because it passes both comparisons and casting it to an integer is
// undefined. Both limits are exact as doubles, so 3000000000.0 becomes 2147483647.
std::int32_t clampToInt32(double d) {
    if (std::isnan(d)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(d < lo ? lo : (d > hi ? hi : d));
}

// 0, or the errno of the failed open/read.
int readWhole(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno;
    char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    // EIO stands in when the stream reports an error but errno is 0, since a 0 here would tell the
    // caller that the read succeeded.
    int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    return err;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        std::string dir = FileUtils::getInstance()->getWritablePath();
        // The name is appended without a separator, so the writable path has to end in one.
        slot = std::make_unique<UserDefault>(dir.empty() ? std::string() : dir + kFileName);
    }
    return slot.get();
}

// Pointers handed out earlier by getInstance() dangle after this, and unflushed changes are lost.
void UserDefault::destroyInstance() { instanceSlot().reset(); }

UserDefault::UserDefault(std::string filePath) : m_path(std::move(filePath)) {
    if (m_path.empty()) {
        logLine("storage: no data directory; settings are kept in memory only");
        return;
    }
    load();
}

void UserDefault::load() {
    // Runs before the existence check, because an interrupted first write can leave a temporary
    // file with no settings file beside it.
    detail::removeStaleTempFiles(m_path);
    std::error_code ec;
    auto status = fs::status(m_path, ec);
    if (!fs::exists(status)) {
        logLine("storage: no settings file yet at %s; starting empty", m_path.c_str());
        return;
    }
    if (!fs::is_regular_file(status)) {
        putAside("it is not a regular file", nullptr);
        return;
    }
    std::string text;
    if (int err = readWhole(m_path, text)) {
        // No bytes are passed on: the text may hold only part of the file, and a partial copy must
        // not count as having kept it.
        putAside(std::string("it cannot be read: ") + std::strerror(err), nullptr);
        return;
    }
    if (text.empty()) {
        putAside("it is empty", &text);
        return;
    }
    auto root = parsePlistXml(text, m_path);
    if (!root) {
        putAside("it is not a complete property list", &text);
        return;
    }
    if (!root->isDict()) {
        putAside("its top level is not a dictionary", &text);
        return;
    }
    // Values go straight into the map instead of through setValue, so loading does not by itself
    // make the store dirty.
    for (const auto& [key, v] : root->asDict()) {
        switch (v.type()) {
            case PlistValue::Type::Bool:
                m_values.emplace(key, v.asBool());
                break;
            case PlistValue::Type::Integer: {
                std::int64_t i = v.asInt();
                if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
                    logLine("storage: \"%s\" = %lld does not fit 32 bits; clamped", key.c_str(),
                            static_cast<long long>(i));
                m_values.emplace(key, clampToInt32(static_cast<double>(i)));
                break;
            }
            case PlistValue::Type::Real:
                m_values.emplace(key, v.asFloat());
                break;
            case PlistValue::Type::String:
                m_values.emplace(key, v.asString());
                break;
            default:
                logLine("storage: \"%s\" in %s holds no setting type (bool, integer, real, string); dropped",
                        key.c_str(), m_path.c_str());
                m_dirty = true;  // the next flush writes the file without it
                break;
        }
    }
}

bool UserDefault::putAside(const std::string& reason, const std::string* bytes) {
    std::string target = m_path + ".bad";
    // Stops at the first free name: with ".bad" and ".bad.2" present it picks ".bad.3". If the
    // names up to ".bad.98" are taken, the loop ends on ".bad.99" without testing it, and that
    // copy is replaced.
    for (int n = 2; n <= kMaxBadCopies; ++n) {
        std::error_code ec;
        if (!fs::exists(target, ec)) break;
        target = m_path + ".bad." + std::to_string(n);
    }
    if (std::rename(m_path.c_str(), target.c_str()) == 0) {
        m_badCopy = target;
        logLine("storage: settings file %s is unusable (%s); kept it as %s and started from defaults",
                m_path.c_str(), reason.c_str(), target.c_str());
        return true;
    }
    // Saved now because the copy attempt below can change errno before the final message uses it.
    int renameErr = errno;
    std::string copyError;
    // Here the unusable file stays at its path; a later flush may replace it because its bytes now
    // exist in the copy.
    if (bytes && detail::writeFileAtomically(target, *bytes, nullptr, copyError)) {
        m_badCopy = target;
        logLine("storage: settings file %s is unusable (%s); copied it to %s and started from defaults",
                m_path.c_str(), reason.c_str(), target.c_str());
        return true;
    }
    // Nothing clears this flag, so the store refuses to write for the rest of its life.
    m_protectFile = true;
    logLine(
        "storage: settings file %s is unusable (%s) and cannot be kept aside (%s); started from defaults "
        "and will not overwrite it",
        m_path.c_str(), reason.c_str(), std::strerror(renameErr));
    return false;
}

bool UserDefault::getBoolForKey(std::string_view key, bool fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    auto n = numeric(it->second);
    // Any non-zero number counts as true, 0.5 included.
    return n ? *n != 0.0 : fallback;
}

std::int32_t UserDefault::getIntegerForKey(std::string_view key, std::int32_t fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    auto n = numeric(it->second);
    // Fractions are dropped towards zero, so 2.9 gives 2 and -2.9 gives -2; values outside 32 bits
    // end at the nearest limit.
    return n ? clampToInt32(std::trunc(*n)) : fallback;
}

float UserDefault::getFloatForKey(std::string_view key, float fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    auto n = numeric(it->second);
    // Integers beyond 24 bits can lose their last digits: 16777217 comes back as 16777216.
    return n ? static_cast<float>(*n) : fallback;
}

std::string UserDefault::getStringForKey(std::string_view key, std::string_view fallback) const {
    auto it = m_values.find(key);
    if (it != m_values.end())
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(fallback);
}

void UserDefault::setValue(std::string_view key, Value value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), std::move(value));
        // Only a real change makes the store dirty, so setting an equal value costs no file write.
        // The comparison includes the type: integer 1 replaced by true is a change.
        m_dirty = true;
    } else if (it->second != value) {
        it->second = std::move(value);
        m_dirty = true;
    }
}

void UserDefault::setBoolForKey(std::string_view key, bool value) { setValue(key, value); }
void UserDefault::setIntegerForKey(std::string_view key, std::int32_t value) { setValue(key, value); }
void UserDefault::setFloatForKey(std::string_view key, float value) { setValue(key, value); }
void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    setValue(key, std::string(value));
}

void UserDefault::removeKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_dirty = true;
}

bool UserDefault::flush() {
    if (!m_coalesce) return writeNow();
    if (m_dirty) m_writeMarked = true;
    // In coalesced mode this is the outcome of the previous write, as the current changes have not
    // reached the disk yet.
    return m_lastWriteOk;
}

bool UserDefault::writePendingChanges() {
    if (!m_writeMarked) return m_lastWriteOk;
    // Cleared before writing, so a failing disk is not retried every frame. The store stays dirty
    // after such a failure, and the next flush() marks it again.
    m_writeMarked = false;
    return writeNow();
}

bool UserDefault::writeNow() {
    m_lastWriteOk = writeFile();
    return m_lastWriteOk;
}

bool UserDefault::writeFile() {
    // Tested first so that an unchanged store reports success even when it has no path or its file
    // is protected.
    if (!m_dirty) return true;
    if (m_path.empty()) return false;
    if (m_protectFile) {
        logLine("storage: not saving settings over the unusable file %s (no copy of it could be kept)",
                m_path.c_str());
        return false;
    }
    // Starts as an explicit dictionary, so a store whose last key was removed is written as an
    // empty dictionary, which load() accepts, and not as a null value.
    PlistValue root{PlistValue::Dict{}};
    for (const auto& [key, v] : m_values) {
        std::visit(
            [&, &key = key](const auto& x) {  // clang 14 cannot capture a structured binding
                using T = std::decay_t<decltype(x)>;
                // The type is chosen at compile time for each alternative. Integers and floats are
                // widened without loss, and load() narrows them again.
                if constexpr (std::is_same_v<T, bool>)
                    root.set(key, PlistValue(x));
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    root.set(key, PlistValue(static_cast<std::int64_t>(x)));
                else if constexpr (std::is_same_v<T, float>)
                    root.set(key, PlistValue(static_cast<double>(x)));
                else
                    root.set(key, PlistValue(x));
            },
            v);
    }
    auto xml = toPlistXml(root);
    if (!xml) return false;
    std::string error;
    bool replaced = false;
    if (!detail::writeFileAtomically(m_path, *xml, m_hook, error, &replaced)) {
        logLine("storage: could not save settings to %s (%s); keeping them in memory", m_path.c_str(),
                error.c_str());
        // On a full disk nothing was replaced, so the store stays dirty and the next flush tries
        // again. Once the rename has happened it becomes clean, though the call still returns
        // false and neither counts the write nor runs the hook.
        m_dirty = !replaced;  // after a failed directory sync the new file is in place all the same
        return false;
    }
    m_dirty = false;
    ++m_writes;
    // Called last, so the hook sees a clean store and the new write count.
    if (m_afterWrite) m_afterWrite();
    return true;
}

}  // namespace lumi
