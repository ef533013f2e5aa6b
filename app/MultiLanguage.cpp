#include "app/MultiLanguage.hpp"

#include <filesystem>
#include <optional>
#include <set>

#include "app/GameGlobals.hpp"
#include "app/LanguageCode.hpp"
#include "app/SettingsKeys.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/PlistValue.hpp"
#include "engine/storage/UserDefault.hpp"

namespace {

constexpr size_t kShownElement = 13;

// Each key that falls back is logged once per run.
void noteFallback(std::string_view key, const char* why) {
    static std::set<std::string, std::less<>> logged;
    if (logged.count(key)) return;
    logged.emplace(key);
    lumi::logLine("text: \"%.*s\" %s; showing the key", static_cast<int>(key.size()), key.data(), why);
}

// The table as last read, with what its file looked like then. Scenes look a text up for every label they
// build, and parsing the whole table each time was a sixth of a headless run; a file that changed on disk
// (other path, size or time) is read afresh. A file that did not parse is remembered the same way: reading
// a big damaged table again at every look-up cost more than the good one ever did.
struct ReadTable {
    std::string path;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::optional<lumi::PlistValue> table;  // nothing when the file is not a usable table
};

const lumi::PlistValue* textTable() {
    static std::optional<ReadTable> last;
    std::string path = lumi::FileUtils::getInstance()->fullPathForFilename("MultiLanguage.plist");
    std::error_code ec;
    auto written = std::filesystem::last_write_time(path, ec);
    std::uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);
    if (!ec && last && last->path == path && last->written == written && last->size == size)
        return last->table ? &*last->table : nullptr;
    last.reset();
    std::optional<lumi::PlistValue> table = lumi::loadPlistFile("MultiLanguage.plist");
    if (table && !table->isDict()) {
        lumi::logLine("text: %s is not a dictionary of texts", path.c_str());
        table.reset();
    }
    // Never matched again if it could not be stat-ed (a missing file is looked for again each time).
    last = ReadTable{path, written, size, std::move(table)};
    return last->table ? &*last->table : nullptr;
}

}  // namespace

std::string VukMultiLanguageString(std::string_view key) {
    LanguageID = getCurrentLanguageID(lumi::Application::getInstance()->deviceLanguageCode());
    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    if (store->getBoolForKey(kKeyIsLocalAppLanguage)) LanguageID = store->getIntegerForKey(kKeyMyMultiLanguageID);

    const lumi::PlistValue* table = textTable();
    if (!table) {
        noteFallback(key, "has no text table");
        return std::string(key);
    }
    const lumi::PlistValue& entry = (*table)[key];
    if (!entry.isArray()) {
        noteFallback(key, entry.isNull() ? "is not in the text table" : "is not an array in the text table");
        return std::string(key);
    }
    if (entry.size() <= kShownElement) {
        noteFallback(key, "has fewer than 14 texts");
        return std::string(key);
    }
    const lumi::PlistValue& text = entry[kShownElement];
    if (!text.isString()) {
        noteFallback(key, "has no text in element 13");
        return std::string(key);
    }
    return text.asString();
}
