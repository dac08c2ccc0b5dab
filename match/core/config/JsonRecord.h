#pragma once
// Reading and writing plain records as JSON objects, one field table per record.
//
// A record type R declares its fields once:
//
//     template <class V> void VisitFields(R& r, V&& v) { v("key", r.field); ... }
//
// and gets from_json/to_json (found by nlohmann's lookup) through RUVO_JSON_RECORD(R).
// Reading rules (the configuration document's and the backend rows'): keys are matched by
// exact name; a key the record has no field for is ignored; an absent key (or a null value)
// keeps the field's default; a value of the wrong type fails with JsonRecordError naming the
// key path. Integers are 32-bit signed (an integral float is accepted), floats 32-bit.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Ruvo::Json {

class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] inline void Fail(const std::string& path, const char* expected) {
    throw JsonRecordError("\"" + path + "\" must be " + expected);
}

struct Reader;
struct Writer;

template <class T>
void ReadValue(const nlohmann::json& j, const std::string& path, T& out);

template <class T>
nlohmann::json WriteValue(const T& value);

}  // namespace Detail

// Reads `j` (an object) into `record` under the reading rules; `path` names it in errors.
template <class R>
void ReadRecord(const nlohmann::json& j, R& record, const std::string& path = "");

template <class R>
nlohmann::json WriteRecord(const R& record);

namespace Detail {

struct Reader {
    const nlohmann::json& object;
    const std::string& path;

    template <class T>
    void operator()(const char* key, T& field) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return;
        ReadValue(*it, path.empty() ? std::string(key) : path + "." + key, field);
    }
};

struct Writer {
    nlohmann::json& object;

    template <class T>
    void operator()(const char* key, const T& field) const {
        if constexpr (IsOptional<T>::value) {
            if (field) object[key] = WriteValue(*field);
        } else {
            object[key] = WriteValue(field);
        }
    }
};

template <class T>
void ReadValue(const nlohmann::json& j, const std::string& path, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Fail(path, "true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Fail(path, "a text");
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (!j.is_number()) Fail(path, "a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || (std::is_same_v<T, float> && std::fabs(v) > std::numeric_limits<float>::max()))
            Fail(path, "a finite number");
        out = static_cast<T>(v);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadValue(j, path, raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number()) Fail(path, "a whole number");
        long double v;
        if (j.is_number_integer() && !j.is_number_unsigned())
            v = static_cast<long double>(j.get<int64_t>());
        else if (j.is_number_unsigned())
            v = static_cast<long double>(j.get<uint64_t>());
        else
            v = static_cast<long double>(j.get<double>());
        if (std::floor(v) != v || v < static_cast<long double>(std::numeric_limits<T>::min()) ||
            v > static_cast<long double>(std::numeric_limits<T>::max()))
            Fail(path, "a whole number in range");
        out = static_cast<T>(v);
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type value{};
        ReadValue(j, path, value);
        out = std::move(value);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) Fail(path, "a list");
        T values;
        values.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type value{};
            if (!j[i].is_null()) ReadValue(j[i], path + "[" + std::to_string(i) + "]", value);
            values.push_back(std::move(value));
        }
        out = std::move(values);
    } else {
        ReadRecord(j, out, path);
    }
}

template <class T>
nlohmann::json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
        return nlohmann::json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return nlohmann::json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value) : nlohmann::json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& v : value) array.push_back(WriteValue(v));
        return array;
    } else {
        return WriteRecord(value);
    }
}

}  // namespace Detail

template <class R>
void ReadRecord(const nlohmann::json& j, R& record, const std::string& path) {
    if (!j.is_object()) Detail::Fail(path.empty() ? std::string("the document") : path, "an object");
    VisitFields(record, Detail::Reader{j, path});
}

template <class R>
nlohmann::json WriteRecord(const R& record) {
    nlohmann::json out = nlohmann::json::object();
    // The field table takes a mutable record; writing only reads it.
    VisitFields(const_cast<R&>(record), Detail::Writer{out});
    return out;
}

}  // namespace Ruvo::Json

// Gives a record with a VisitFields table the from_json/to_json pair that nlohmann's
// j.get<R>() and json(r) use. Put it in the record's namespace, after the table.
#define RUVO_JSON_RECORD(R)                                                                 \
    inline void from_json(const nlohmann::json& j, R& r) { ::Ruvo::Json::ReadRecord(j, r); } \
    inline void to_json(nlohmann::json& j, const R& r) { j = ::Ruvo::Json::WriteRecord(r); }
