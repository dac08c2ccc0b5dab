#pragma once
// The values an analytics attribute may hold and the attribute map events carry. A map keeps
// its entries in insertion order; setting a key that is there replaces its value in place.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Harlo::Analytics {

// A point in time, in UTC.
struct AnalyticsDateTime {
    std::chrono::system_clock::time_point utc;
    bool operator==(const AnalyticsDateTime&) const = default;
};

struct AnalyticsValue;
using AnalyticsList = std::vector<AnalyticsValue>;

class AttributeMap {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    void Set(std::string key, AnalyticsValue value);
    bool Contains(std::string_view key) const;
    // Null when the key is absent.
    const AnalyticsValue* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return _entries; }
    size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    bool operator==(const AttributeMap& other) const;

private:
    std::vector<Entry> _entries;
};

// Null is a value of its own (an attribute set to nothing).
struct AnalyticsValue {
    using Storage = std::variant<std::monostate, int32_t, float, int64_t, double, bool, std::string,
                                 AnalyticsDateTime, AnalyticsList, AttributeMap>;
    Storage value;

    AnalyticsValue() = default;
    AnalyticsValue(int32_t v) : value(v) {}
    AnalyticsValue(float v) : value(v) {}
    AnalyticsValue(int64_t v) : value(v) {}
    AnalyticsValue(double v) : value(v) {}
    AnalyticsValue(bool v) : value(v) {}
    AnalyticsValue(std::string v) : value(std::move(v)) {}
    AnalyticsValue(const char* v) : value(std::string(v)) {}
    AnalyticsValue(AnalyticsDateTime v) : value(v) {}
    AnalyticsValue(AnalyticsList v) : value(std::move(v)) {}
    AnalyticsValue(AttributeMap v) : value(std::move(v)) {}

    bool operator==(const AnalyticsValue& other) const { return value == other.value; }
    // The kind's name as errors give it: "null", "int", "float", "long", "double", "bool",
    // "string", "datetime", "list", "map".
    const char* KindName() const;
};

inline bool AttributeMap::operator==(const AttributeMap& other) const { return _entries == other._entries; }

// The text form log lines use. Numbers as written by default, booleans "True"/"False", texts
// as they are, date-times "M/d/yyyy h:mm:ss tt" (en-US, UTC), null "", lists "[a, b]", maps
// "{a=1, b=2}".
std::string ValueToText(const AnalyticsValue& value);
// key=value pairs joined by ", "; "" for an empty map.
std::string MapToText(const AttributeMap& map);
// The same for an absent map (null): "".
std::string MapToText(const AttributeMap* map);

}  // namespace Harlo::Analytics
