#pragma once
// A property-list value tree and its XML reader/writer (libplist underneath).
//
//   PlistValue            null / bool / integer / real / string / array / dict / data, with lenient accessors
//   parsePlistXml(text)   the document's root value, or nothing (logged) when the text is not a plist
//   loadPlistFile(name)   reads through FileUtils (content name or path), then parses; logs on failure
//   toPlistXml(value)     an XML document for the value (the store writes its file with it)
//
// Accessors never fail: asking a value for the wrong kind gives the fallback, and a missing dict key or array
// index gives a shared null value, so `v["emitter"]["speed"].asReal()` is safe on any input.
// Dates read as reals (seconds since 2001-01-01); keyed-archive UIDs read as integers. Integers are 64-bit
// signed: libplist keeps them as unsigned 64-bit, values above INT64_MAX wrap to negative.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace lumi {

class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dict, Data };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue, std::less<>>;
    using Data = std::vector<std::uint8_t>;

    PlistValue() = default;
    PlistValue(bool b) : m_value(b) {}
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) PlistValue(T v)
        : m_value(static_cast<std::int64_t>(v)) {}
    PlistValue(double v) : m_value(v) {}
    PlistValue(const char* s) : m_value(std::string(s)) {}
    PlistValue(std::string s) : m_value(std::move(s)) {}
    PlistValue(Array a) : m_value(std::move(a)) {}
    PlistValue(Dict d) : m_value(std::move(d)) {}
    PlistValue(Data d) : m_value(std::move(d)) {}

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }
    bool isData() const { return type() == Type::Data; }

    // Numbers convert among themselves (bool is 0/1); a string converts when all of it is a number
    // (particle files written by hand sometimes quote their numbers). Anything else gives the fallback.
    bool asBool(bool fallback = false) const;
    std::int64_t asInt(std::int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    float asFloat(float fallback = 0.0f) const { return static_cast<float>(asReal(fallback)); }
    // The string itself; numbers and bools give their text, other kinds the empty string.
    std::string asString() const;

    // Containers: empty ones for values of another kind.
    const Array& asArray() const;
    const Dict& asDict() const;
    const Data& asData() const;

    // Element count of an array or dict, byte count of data, 0 otherwise.
    std::size_t size() const;
    // Dict lookup: nullptr when this is no dict or the key is absent.
    const PlistValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Dict lookup / array index; a shared null value when absent.
    const PlistValue& operator[](std::string_view key) const;
    const PlistValue& operator[](std::size_t index) const;

    // Mutable access for building values; they turn this value into a dict / array first if it is not one.
    PlistValue& set(std::string key, PlistValue value);
    PlistValue& append(PlistValue value);

    bool operator==(const PlistValue& other) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dict, Data> m_value;
};

// Parses an XML property list. Nothing (and one log line naming `origin`) on malformed text, on an empty
// document or on nesting deeper than the reader accepts.
std::optional<PlistValue> parsePlistXml(std::string_view xml, std::string_view origin = "<memory>");

// Reads a property-list file by content name (looked up under the assets folder) or by absolute path.
std::optional<PlistValue> loadPlistFile(std::string_view nameOrPath);

// Serialises a value as an XML property-list document; nothing (logged) if libplist refuses it.
std::optional<std::string> toPlistXml(const PlistValue& value);

}  // namespace lumi
