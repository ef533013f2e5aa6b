/*
 * Converts between XML property lists and a PlistValue tree, and reads that tree with forgiving
 * accessors. Loading runs from FileUtils bytes through parsePlistXml, which screens the text
 * before libplist parses it, to fromNode, which copies each node into a value so that the libplist
 * tree can be freed. Writing goes the other way: toNode builds a libplist tree and toPlistXml
 * copies its XML out. Both recursions share the kMaxDepth limit. Accessors convert scalars where
 * they can and otherwise give a fallback or a shared empty object, so lookups can be chained
 * without checks.
 */
#include "engine/storage/PlistValue.hpp"

#include "engine/storage/detail/ShortestNumber.hpp"

#include <plist/plist.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {
namespace {

// Far deeper than any particle or text file; keeps the recursive conversion off the end of the stack.
constexpr int kMaxDepth = 256;

// Releases a whole libplist tree, so only a root may be put in a PlistHandle; child nodes belong
// to their parent.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(char* p) const { std::free(p); }
};
using MallocString = std::unique_ptr<char, MallocFree>;

// One shared null for failed lookups, so operator[] can return a reference that outlives the call;
// built at first use, so it does not depend on static initialisation order.
const PlistValue& nullValue() {
    static const PlistValue kNull;
    return kNull;
}

// Takes the string only if strtod uses it to the end: "12px" and "7 " are refused, while " 7"
// passes because strtod skips leading blanks.
std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || errno == ERANGE) return std::nullopt;
    return v;
}

// The deepest element nesting of an XML text, counted before libplist sees it: its reader recurses once
// per open element, so a file of nothing but "<array>" tags ran it off the end of the stack. Comments,
// CDATA, processing instructions and the doctype are skipped; "<x/>" opens nothing. The count stops at
// `limit` + 1: past that nothing more needs to be known.
int xmlNestingDepth(std::string_view xml, int limit) {
    // A plist element holding an array with one self-closing true counts 1, 2, stays at 2, then
    // falls to 1 and 0; the result is 2.
    int depth = 0, deepest = 0;
    size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        size_t at = xml.find(end, i);
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    while (i < xml.size()) {
        size_t lt = xml.find('<', i);
        if (lt == std::string_view::npos) break;
        i = lt + 1;
        std::string_view rest = xml.substr(i);
        // The longer openers are tested before the plain "!": a comment holding a '>' would
        // otherwise end early and its remaining text could be counted as elements.
        if (rest.starts_with("!--")) {
            skipPast("-->");
        } else if (rest.starts_with("![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("?")) {
            skipPast("?>");
        } else if (rest.starts_with("!")) {
            skipPast(">");
        } else if (rest.starts_with("/")) {
            // Held at 0: stray closing tags would otherwise push the count below zero and hide as
            // many levels of real nesting after them.
            depth = depth > 0 ? depth - 1 : 0;
            skipPast(">");
        } else {
            size_t gt = xml.find('>', i);
            if (gt == std::string_view::npos) break;
            bool selfClosing = gt > i && xml[gt - 1] == '/';
            i = gt + 1;
            if (!selfClosing && ++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return deepest;
            }
        }
    }
    return deepest;
}

// libplist node -> value. False when the tree is deeper than kMaxDepth.
bool fromNode(plist_t node, int depth, PlistValue& out) {
    // The root is depth 0, so 257 levels are accepted, 0 to 256. A false passes up through each
    // enclosing container and the partial result is dropped.
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = PlistValue(b != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            out = PlistValue(static_cast<std::int64_t>(v));
            return true;
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            out = PlistValue(static_cast<std::int64_t>(v));
            return true;
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            out = PlistValue(v);
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // A date becomes a plain real, with the microseconds as its fraction: 10 and 500000
            // give 10.5. toNode then writes it as a real, not as a date.
            out = PlistValue(static_cast<double>(sec) + static_cast<double>(usec) / 1e6);
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* raw = nullptr;
            if (plist_get_node_type(node) == PLIST_KEY)
                plist_get_key_val(node, &raw);
            else
                plist_get_string_val(node, &raw);
            MallocString s(raw);
            out = PlistValue(std::string(s ? s.get() : ""));
            return true;
        }
        case PLIST_DATA: {
            char* raw = nullptr;
            uint64_t len = 0;
            plist_get_data_val(node, &raw, &len);
            MallocString bytes(raw);
            PlistValue::Data data;
            if (bytes && len > 0) {
                auto* p = reinterpret_cast<const std::uint8_t*>(bytes.get());
                data.assign(p, p + len);
            }
            out = PlistValue(std::move(data));
            return true;
        }
        case PLIST_ARRAY: {
            PlistValue::Array items;
            uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                PlistValue item;
                if (!fromNode(plist_array_get_item(node, i), depth + 1, item)) return false;
                items.push_back(std::move(item));
            }
            out = PlistValue(std::move(items));
            return true;
        }
        case PLIST_DICT: {
            PlistValue::Dict dict;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            bool ok = true;
            while (it) {
                char* rawKey = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, it, &rawKey, &child);
                MallocString key(rawKey);
                // The call cannot change `it` itself, so a null child is what marks the end and
                // this break is the normal way out of the loop.
                if (!child) break;
                PlistValue item;
                if (!fromNode(child, depth + 1, item)) {
                    // Leaves the loop instead of returning, so the iterator is still freed below.
                    ok = false;
                    break;
                }
                // A repeated key keeps its last value, as other plist readers do.
                dict.insert_or_assign(std::string(key ? key.get() : ""), std::move(item));
            }
            std::free(it);
            if (!ok) return false;
            out = PlistValue(std::move(dict));
            return true;
        }
        default:
            out = PlistValue();
            return true;
    }
}

// value -> libplist node; nullptr for a null value (containers skip them, XML has no null) and for a
// tree deeper than kMaxDepth (then `tooDeep` is set and the caller gives up).
plist_t toNode(const PlistValue& v, int depth, bool& tooDeep) {
    // A refused child and a null one both come back as nullptr, so tooDeep is what tells them
    // apart. Parents still finish their partial tree, which the root handle in toPlistXml frees.
    if (depth > kMaxDepth) {
        tooDeep = true;
        return nullptr;
    }
    switch (v.type()) {
        case PlistValue::Type::Null:
            return nullptr;
        case PlistValue::Type::Bool:
            return plist_new_bool(v.asBool() ? 1 : 0);
        case PlistValue::Type::Integer:
            return plist_new_uint(static_cast<uint64_t>(v.asInt()));
        case PlistValue::Type::Real:
            return plist_new_real(v.asReal());
        case PlistValue::Type::String:
            return plist_new_string(v.asString().c_str());
        case PlistValue::Type::Data: {
            const auto& d = v.asData();
            return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
        }
        case PlistValue::Type::Array: {
            plist_t arr = plist_new_array();
            for (const auto& item : v.asArray()) {
                // The array takes ownership of the child. Nulls are left out, so later items move
                // up: 1, null, 2 is written as 1, 2, and the last item goes from index 2 to 1.
                if (plist_t child = toNode(item, depth + 1, tooDeep)) plist_array_append_item(arr, child);
            }
            return arr;
        }
        case PlistValue::Type::Dict: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : v.asDict()) {
                if (plist_t child = toNode(item, depth + 1, tooDeep))
                    plist_dict_set_item(dict, key.c_str(), child);
            }
            return dict;
        }
    }
    return nullptr;
}

}  // namespace

bool PlistValue::asBool(bool fallback) const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_value);
        case Type::Integer:
            return std::get<std::int64_t>(m_value) != 0;
        case Type::Real:
            return std::get<double>(m_value) != 0.0;
        case Type::String: {
            const auto& s = std::get<std::string>(m_value);
            // These spellings are matched exactly; "TRUE" falls through to parseNumber, fails
            // there and gives the fallback, while "0.0" is false and "2" is true.
            if (s == "true" || s == "YES" || s == "yes") return true;
            if (s == "false" || s == "NO" || s == "no") return false;
            if (auto n = parseNumber(s)) return *n != 0.0;
            return fallback;
        }
        default:
            return fallback;
    }
}

std::int64_t PlistValue::asInt(std::int64_t fallback) const {
    auto fromDouble = [fallback](double d) -> std::int64_t {
        // Out-of-range and NaN casts are undefined: give the fallback instead.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return fallback;
        // The cast cuts toward zero: 3.7 gives 3 and -3.7 gives -3.
        return static_cast<std::int64_t>(d);
    };
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_value) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(m_value);
        case Type::Real:
            return fromDouble(std::get<double>(m_value));
        case Type::String: {
            const auto& s = std::get<std::string>(m_value);
            std::int64_t v = 0;
            // Whole integers are parsed exactly first: 9007199254740993 would become
            // 9007199254740992 through a double. Text such as "3.7" or "+5" does not fully match
            // here and goes on to parseNumber, giving 3 and 5.
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return v;
            if (auto n = parseNumber(s)) return fromDouble(*n);
            return fallback;
        }
        default:
            return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_value) ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(m_value));
        case Type::Real:
            return std::get<double>(m_value);
        case Type::String:
            return parseNumber(std::get<std::string>(m_value)).value_or(fallback);
        default:
            return fallback;
    }
}

// Containers, data and null give an empty string, so check type() where that must differ from
// stored empty text.
std::string PlistValue::asString() const {
    switch (type()) {
        case Type::String:
            return std::get<std::string>(m_value);
        case Type::Bool:
            return std::get<bool>(m_value) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(m_value));
        case Type::Real:
            return detail::shortestNumberText(std::get<double>(m_value));
        default:
            return {};
    }
}

const PlistValue::Array& PlistValue::asArray() const {
    // Returned for any other type, so a loop over a non-array runs zero times. It is static
    // because the caller receives a reference.
    static const Array kEmpty;
    const auto* a = std::get_if<Array>(&m_value);
    return a ? *a : kEmpty;
}

const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict kEmpty;
    const auto* d = std::get_if<Dict>(&m_value);
    return d ? *d : kEmpty;
}

const PlistValue::Data& PlistValue::asData() const {
    static const Data kEmpty;
    const auto* d = std::get_if<Data>(&m_value);
    return d ? *d : kEmpty;
}

std::size_t PlistValue::size() const {
    switch (type()) {
        case Type::Array:
            return std::get<Array>(m_value).size();
        case Type::Dict:
            return std::get<Dict>(m_value).size();
        case Type::Data:
            return std::get<Data>(m_value).size();
        default:
            return 0;
    }
}

// Tells an absent key (nullptr) from one stored with a null value, which operator[] does not.
const PlistValue* PlistValue::find(std::string_view key) const {
    const auto* d = std::get_if<Dict>(&m_value);
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

// In v["a"]["b"] with "a" missing, the second lookup runs on the shared null, finds no dict and
// gives null again, so a final asInt(7) returns 7.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : nullValue();
}

const PlistValue& PlistValue::operator[](std::size_t index) const {
    const auto* a = std::get_if<Array>(&m_value);
    return (a && index < a->size()) ? (*a)[index] : nullValue();
}

// A value that is not a dict is discarded and replaced by an empty one before the entry is added
// or overwritten. The reference is to the stored entry, so nested values can be built through it.
PlistValue& PlistValue::set(std::string key, PlistValue value) {
    if (!isDict()) m_value = Dict{};
    auto& d = std::get<Dict>(m_value);
    return d.insert_or_assign(std::move(key), std::move(value)).first->second;
}

// Discards a non-array value in the same way as set. A later append can move the items and leave
// this reference dangling.
PlistValue& PlistValue::append(PlistValue value) {
    if (!isArray()) m_value = Array{};
    auto& a = std::get<Array>(m_value);
    a.push_back(std::move(value));
    return a.back();
}

std::optional<PlistValue> parsePlistXml(std::string_view xml, std::string_view origin) {
    std::string where(origin);
    if (xml.empty()) {
        logLine("plist: %s is empty", where.c_str());
        return std::nullopt;
    }
    // The length goes to libplist as 32 bits; without this test a text of 2^32 + 10 bytes would be
    // parsed as its first 10.
    if (xml.size() > UINT32_MAX) {
        logLine("plist: %s is too large", where.c_str());
        return std::nullopt;
    }
    if (xml.find('\0') != std::string_view::npos) {
        // XML has no NUL character, and libplist aborts on a string holding one.
        logLine("plist: %s holds a NUL byte: not a valid XML property list", where.c_str());
        return std::nullopt;
    }
    // The <plist> element and a leaf's own element are two levels more than the value tree's depth.
    if (xmlNestingDepth(xml, kMaxDepth + 2) > kMaxDepth + 2) {
        logLine("plist: %s nests deeper than %d levels; refused before reading", where.c_str(), kMaxDepth);
        return std::nullopt;
    }
    plist_t rawRoot = nullptr;
    // libplist 2.2 reports nothing: a null root is its only failure signal.
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &rawRoot);
    PlistHandle root(rawRoot);
    if (!root) {
        logLine("plist: %s is not a valid XML property list", where.c_str());
        return std::nullopt;
    }
    PlistValue value;
    // Still needed after the text check: 257 nested arrays inside the plist element count 258 and
    // pass, but a self-closing element within them is not counted and sits at depth 257, over the
    // limit.
    if (!fromNode(root.get(), 0, value)) {
        logLine("plist: %s nests deeper than %d levels", where.c_str(), kMaxDepth);
        return std::nullopt;
    }
    return value;
}

std::optional<PlistValue> loadPlistFile(std::string_view nameOrPath) {
    auto bytes = FileUtils::getInstance()->readFile(nameOrPath);
    if (!bytes) return std::nullopt;  // FileUtils has logged why
    // Borrows `bytes`, which must live until parsing ends; the returned value holds its own
    // copies.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return parsePlistXml(text, nameOrPath);
}

std::optional<std::string> toPlistXml(const PlistValue& value) {
    bool tooDeep = false;
    PlistHandle root(toNode(value, 0, tooDeep));
    // Both tests matter: a null value gives no root, whereas a too deep tree gives a root with
    // branches cut off.
    if (!root || tooDeep) {
        logLine("plist: cannot write a %s value as a document", tooDeep ? "too deeply nested" : "null");
        return std::nullopt;
    }
    char* raw = nullptr;
    uint32_t len = 0;
    plist_to_xml(root.get(), &raw, &len);
    MallocString xml(raw);
    if (!xml) {
        logLine("plist: libplist could not write the document");
        return std::nullopt;
    }
    return std::string(xml.get(), len);
}

}  // namespace lumi
