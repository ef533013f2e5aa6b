#include "app/MultiLanguage.hpp"

#include <mutex>
#include <set>

#include "app/GameGlobals.hpp"
#include "app/LanguageCode.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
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

}  // namespace

std::string VukMultiLanguageString(std::string_view key) {
    LanguageID = getCurrentLanguageID(lumi::Application::getInstance()->deviceLanguageCode());
    lumi::UserDefault* store = lumi::UserDefault::getInstance();
    if (store->getBoolForKey("IsLocalAppLanguage")) LanguageID = store->getIntegerForKey("MyMultiLanguageID");

    // Read afresh at every lookup: scenes look up a few texts while they are built, never per frame.
    std::optional<lumi::PlistValue> table = lumi::loadPlistFile("MultiLanguage.plist");
    if (!table || !table->isDict()) {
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
