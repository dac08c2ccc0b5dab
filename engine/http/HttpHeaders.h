#pragma once
// An ordered list of HTTP header fields. Names compare without regard to letter case; the
// order of insertion is kept (request headers are sent in that order) and a name may occur
// more than once (as response headers such as Set-Cookie do).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name by one field (kept at the first one's place), or
    // appends it when there is none.
    void Set(std::string_view name, std::string_view value);
    // Appends a field, keeping any of the same name.
    void Add(std::string_view name, std::string_view value);
    // Removes every field of that name; returns how many went.
    size_t Remove(std::string_view name);
    void Clear() { _fields.clear(); }
    // Appends " " and `text` to the value of the last field (nothing when empty).
    void AppendToLastValue(std::string_view text);

    bool Has(std::string_view name) const;
    // The value of the first field of that name.
    std::optional<std::string> Get(std::string_view name) const;
    // The value of the first field of that name, or `fallback`.
    std::string GetOr(std::string_view name, std::string_view fallback) const;
    // Every value of that name, in order.
    std::vector<std::string> GetAll(std::string_view name) const;

    const std::vector<Field>& Fields() const { return _fields; }
    size_t Size() const { return _fields.size(); }
    bool Empty() const { return _fields.empty(); }
    auto begin() const { return _fields.begin(); }
    auto end() const { return _fields.end(); }

    // ASCII case-insensitive comparison of header names.
    static bool NameEquals(std::string_view a, std::string_view b);

private:
    std::vector<Field> _fields;
};

}  // namespace Engine
