#pragma once
// One reflection of a record's fields for both JSON rules of the backend client:
//
//   JsonMode::Http    HTTP bodies: keys match exactly (letter case included); a missing text is
//                     written as "" (other missing values as null).
//   JsonMode::Socket  socket payloads: keys match without regard to letter case (an exact match
//                     wins); missing values are written as null.
//
// In both modes a key that the record lacks is ignored and a field whose key is absent keeps
// the value its constructor gave it. A record declares its fields once:
//
//   struct AckSequenceRequest {
//       int seq = 0;
//       QUINDLE_FIELDS(AckSequenceRequest, seq)
//   };
//   struct LoginResponse : BaseResponse {            // base fields come first
//       std::optional<std::string> id;
//       QUINDLE_FIELDS_DERIVED(LoginResponse, BaseResponse, id)
//   };
//
// Field types: texts (std::string; std::optional<std::string> when a missing text matters),
// bool, integers, floating point, enumerations (as their numbers), std::vector and
// std::optional of any of these, maps from text keys to any of these (JSON objects), nested
// records and nlohmann::json (kept as it is).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/codec/JsonRecordMacros.h"

namespace Harlo::Quindle::Utils {

enum class JsonMode { Http, Socket };

// A value that does not fit its field; the message names the field's path.
class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class C, class M>
struct JsonField {
    const char* name;
    M C::*member;
};

template <class C, class M>
constexpr JsonField<C, M> MakeJsonField(const char* name, M C::*member) {
    return {name, member};
}

template <class T>
concept JsonRecordType = requires { T::QuindleJsonFields(); };

namespace JsonRecordDetail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type {};

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The member of `object` for `name` under `mode`, or null.
inline const nlohmann::json* FindKey(const nlohmann::json& object, std::string_view name, JsonMode mode) {
    auto exact = object.find(std::string(name));
    if (exact != object.end()) return &*exact;
    if (mode == JsonMode::Http) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsIgnoreCase(it.key(), name)) return &*it;
    return nullptr;
}

[[noreturn]] inline void Mismatch(const nlohmann::json& value, const char* expected, const std::string& path) {
    throw JsonRecordError("Error converting value " + value.dump() + " to type '" + expected + "'. Path '" + path +
                          "'.");
}

// Records are written with their keys in field order (base fields first).
using OrderedJson = nlohmann::ordered_json;

template <class T>
OrderedJson Write(const T& value, JsonMode mode);
template <class T>
void Read(const nlohmann::json& value, T& out, JsonMode mode, const std::string& path);

template <class T>
OrderedJson WriteRecord(const T& record, JsonMode mode) {
    OrderedJson object = OrderedJson::object();
    std::apply([&](const auto&... field) { ((object[field.name] = Write(record.*(field.member), mode)), ...); },
               T::QuindleJsonFields());
    return object;
}

template <class T>
void ReadRecord(const nlohmann::json& object, T& record, JsonMode mode, const std::string& path) {
    if (!object.is_object()) Mismatch(object, "object", path);
    std::apply(
        [&](const auto&... field) {
            ((
                 [&] {
                     if (const nlohmann::json* v = FindKey(object, field.name, mode))
                         Read(*v, record.*(field.member), mode, path.empty() ? field.name : path + "." + field.name);
                 }()),
             ...);
        },
        T::QuindleJsonFields());
}

template <class T>
OrderedJson Write(const T& value, JsonMode mode) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return OrderedJson(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (IsOptional<T>::value) {
        if (value) return Write(*value, mode);
        if constexpr (std::is_same_v<typename T::value_type, std::string>)
            if (mode == JsonMode::Http) return "";
        return nullptr;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        OrderedJson array = OrderedJson::array();
        for (const auto& item : value) array.push_back(Write(item, mode));
        return array;
    } else if constexpr (IsTextMap<T>::value) {
        OrderedJson object = OrderedJson::object();
        for (const auto& [key, item] : value) object[key] = Write(item, mode);
        return object;
    } else {
        static_assert(JsonRecordType<T>, "a field type the JSON reflection does not know");
        return WriteRecord(value, mode);
    }
}

template <class I>
I ReadInteger(const nlohmann::json& value, const std::string& path, const char* typeName) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) Mismatch(value, typeName, path);
            return static_cast<I>(u);
        }
        const auto s = value.get<int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (s < 0) Mismatch(value, typeName, path);
            if (static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<I>::max()))
                Mismatch(value, typeName, path);
        } else {
            if (s < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                s > static_cast<int64_t>(std::numeric_limits<I>::max()))
                Mismatch(value, typeName, path);
        }
        return static_cast<I>(s);
    }
    if (value.is_number_float()) {
        // A whole number written with a fraction part (5.0) still fits.
        const double d = value.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
            d <= static_cast<double>(std::numeric_limits<I>::max()))
            return static_cast<I>(d);
    }
    Mismatch(value, typeName, path);
}

template <class T>
void Read(const nlohmann::json& value, T& out, JsonMode mode, const std::string& path) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.is_string()) out = value.get<std::string>();
        else if (value.is_null()) out.clear();
        else if (value.is_number() || value.is_boolean()) out = value.dump();
        else Mismatch(value, "string", path);
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type inner{};
        Read(value, inner, mode, path);
        out = std::move(inner);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) Mismatch(value, "bool", path);
        out = value.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(value, path, "enum"));
    } else if constexpr (std::is_integral_v<T>) {
        out = ReadInteger<T>(value, path, "integer");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) Mismatch(value, "number", path);
        out = value.get<T>();
    } else if constexpr (IsVector<T>::value) {
        if (value.is_null()) {
            out.clear();
            return;
        }
        if (!value.is_array()) Mismatch(value, "array", path);
        T items;
        items.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            typename T::value_type item{};
            Read(value[i], item, mode, path + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (IsTextMap<T>::value) {
        if (value.is_null()) {
            out.clear();
            return;
        }
        if (!value.is_object()) Mismatch(value, "object", path);
        T items;
        for (auto it = value.begin(); it != value.end(); ++it) {
            typename T::mapped_type item{};
            Read(it.value(), item, mode, path + "." + it.key());
            items.emplace(it.key(), std::move(item));
        }
        out = std::move(items);
    } else {
        static_assert(JsonRecordType<T>, "a field type the JSON reflection does not know");
        if (value.is_null()) {
            out = T{};
            return;
        }
        ReadRecord(value, out, mode, path);
    }
}

}  // namespace JsonRecordDetail

// Writes and reads records (and any value the reflection knows) as JSON.
class JsonRecord {
public:
    template <class T>
    static nlohmann::ordered_json ToJson(const T& value, JsonMode mode) {
        return JsonRecordDetail::Write(value, mode);
    }
    template <class T>
    static std::string ToText(const T& value, JsonMode mode) {
        return ToJson(value, mode).dump();
    }
    // Fills `out` from `json`; throws JsonRecordError when a value does not fit its field.
    template <class T>
    static void FromJson(const nlohmann::json& json, T& out, JsonMode mode) {
        JsonRecordDetail::Read(json, out, mode, "");
    }
    template <class T>
    static T FromJson(const nlohmann::json& json, JsonMode mode) {
        T out{};
        FromJson(json, out, mode);
        return out;
    }
    // Fills the fields of the record `out` from the JSON object `object` (JsonRecordError when
    // it is no object), leaving `out` itself in place (for polymorphic records).
    template <class T>
    static void FillFields(const nlohmann::json& object, T& out, JsonMode mode) {
        JsonRecordDetail::ReadRecord(object, out, mode, "");
    }
    // Parses `text` (nlohmann::json::parse_error when it is no JSON) and fills `out`.
    template <class T>
    static void FromText(std::string_view text, T& out, JsonMode mode) {
        FromJson(nlohmann::json::parse(text), out, mode);
    }
};

}  // namespace Harlo::Quindle::Utils
