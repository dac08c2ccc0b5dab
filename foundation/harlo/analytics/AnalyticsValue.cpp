/*
 * Stores attributes as a vector of key and value pairs and renders values as text. Lookups scan
 * the vector, which keeps insertion order at the cost of linear time. Rendering is recursive: a
 * list renders its elements through ValueToText, and a map goes through MapToText, which calls
 * ValueToText again for each entry.
 */
#include "foundation/harlo/analytics/AnalyticsValue.h"

#include <ctime>
#include <sstream>

namespace Harlo::Analytics {

void AttributeMap::Set(std::string key, AnalyticsValue value) {
    for (auto& [k, v] : _entries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

bool AttributeMap::Contains(std::string_view key) const { return Find(key) != nullptr; }

// The pointer refers into the entry vector, so do not hold it across a Set: a new key may
// reallocate the storage.
const AnalyticsValue* AttributeMap::Find(std::string_view key) const {
    for (const auto& [k, v] : _entries)
        if (k == key) return &v;
    return nullptr;
}

const char* AnalyticsValue::KindName() const {
    // Indexed by the variant's alternative number, so the names must stay in the order of
    // AnalyticsValue::Storage.
    static const char* const names[] = {"null",   "int",      "float", "long", "double",
                                        "bool",   "string",   "datetime", "list", "map"};
    return names[value.index()];
}

namespace {

std::string DateTimeText(const AnalyticsDateTime& dt) {
    std::time_t t = std::chrono::system_clock::to_time_t(dt.utc);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Hours 0 and 12 both show as 12, and 14 shows as 2. So 14:07:09 UTC on 5 March 2024 becomes
    // "3/5/2024 2:07:09 PM".
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12,
                  tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

// Stream output gives 0.5 as "0.5", where std::to_string would give "0.500000". The default
// precision is six significant digits, so 1234567.0 becomes "1.23457e+06".
template <class T>
std::string Number(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::string ValueToText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return Number(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return Number(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const AnalyticsDateTime& v) const { return DateTimeText(v); }
        std::string operator()(const AnalyticsList& v) const {
            std::string out = "[";
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ", ";
                out += ValueToText(v[i]);
            }
            return out + "]";
        }
        std::string operator()(const AttributeMap& v) const { return "{" + MapToText(v) + "}"; }
    };
    return std::visit(Visitor{}, value.value);
}

std::string MapToText(const AttributeMap& map) {
    std::string out;
    for (const auto& [k, v] : map.Entries()) out += k + "=" + ValueToText(v) + ", ";
    // The trailing separator goes once there is at least one entry.
    if (out.size() >= 3) out.resize(out.size() - 2);
    return out;
}

std::string MapToText(const AttributeMap* map) { return map ? MapToText(*map) : std::string(); }

}  // namespace Harlo::Analytics
