// Property lists arrive from the content pack (text tables, particle descriptions) and from the
// settings file the game writes itself. Any bytes must give a value tree or nothing (logged); a tree
// that was read must write back as a document that reads back to a tree writing the same document,
// since the settings store relies on exactly that round trip.
#include "engine/storage/PlistValue.hpp"

#include <cstdint>
#include <string_view>

#include "tests/fuzz/FuzzSupport.hpp"

namespace {

// Walks the whole tree through the lenient accessors the game uses, which must never fail.
size_t touchEverything(const lumi::PlistValue& v, int depth) {
    size_t n = 1;
    (void)v.asBool();
    (void)v.asInt();
    (void)v.asReal();
    (void)v.asString();
    (void)v[std::string_view("maxParticles")];
    (void)v[size_t{0}];
    if (depth > 300) return n;
    for (const auto& item : v.asArray()) n += touchEverything(item, depth + 1);
    for (const auto& [key, item] : v.asDict()) {
        FUZZ_REQUIRE(v.find(key) == &item);
        n += touchEverything(item, depth + 1);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* rawData, size_t rawSize) {
    const lumi::fuzz::TargetInput input(rawData, rawSize);
    const uint8_t* data = input.data();
    const size_t size = input.size();
    lumi::fuzz::QuietLog quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<lumi::PlistValue> value = lumi::parsePlistXml(text, "fuzz");
    if (!value) return 0;
    touchEverything(*value, 0);
    if (value->isNull()) return 0;  // a root of a kind XML cannot write back

    std::optional<std::string> written = lumi::toPlistXml(*value);
    FUZZ_REQUIRE(written);
    std::optional<lumi::PlistValue> reread = lumi::parsePlistXml(*written, "fuzz/rewritten");
    FUZZ_REQUIRE(reread);
    std::optional<std::string> rewritten = lumi::toPlistXml(*reread);
    FUZZ_REQUIRE(rewritten && *rewritten == *written);
    return 0;
}
