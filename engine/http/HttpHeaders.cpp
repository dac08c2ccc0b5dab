/*
 * Keeps header fields in a plain vector searched from the front, so lookups are linear and
 * insertion order survives every edit. Names are matched through NameEquals, while the stored
 * spelling stays as it was given. Add never looks for duplicates; Set and Remove work on all
 * fields that match.
 */
#include "engine/http/HttpHeaders.h"

#include <algorithm>

namespace Engine {

namespace {
// Folds only A to Z, whatever the locale; bytes of 0x80 and above pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool HttpHeaders::NameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) {
    for (const auto& f : fields) Add(f.first, f.second);
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    auto first = std::find_if(_fields.begin(), _fields.end(), [&](const Field& f) { return NameEquals(f.first, name); });
    if (first == _fields.end()) {
        Add(name, value);
        return;
    }
    // The first match takes the new spelling as well as the new value, and later matches are
    // dropped. With A=1, B=2, a=3, setting "a" to 9 leaves a=9, B=2.
    first->first = std::string(name);
    first->second = std::string(value);
    auto rest = std::remove_if(first + 1, _fields.end(), [&](const Field& f) { return NameEquals(f.first, name); });
    _fields.erase(rest, _fields.end());
}

void HttpHeaders::Add(std::string_view name, std::string_view value) { _fields.emplace_back(name, value); }

size_t HttpHeaders::Remove(std::string_view name) {
    auto rest = std::remove_if(_fields.begin(), _fields.end(), [&](const Field& f) { return NameEquals(f.first, name); });
    size_t n = static_cast<size_t>(_fields.end() - rest);
    _fields.erase(rest, _fields.end());
    return n;
}

void HttpHeaders::AppendToLastValue(std::string_view text) {
    // back() on an empty vector is undefined, so there must be a field before text can join it.
    if (_fields.empty()) return;
    _fields.back().second += ' ';
    _fields.back().second += text;
}

bool HttpHeaders::Has(std::string_view name) const {
    return std::any_of(_fields.begin(), _fields.end(), [&](const Field& f) { return NameEquals(f.first, name); });
}

// A field with an empty value gives an empty string, not nullopt, so GetOr uses its fallback only
// when the field is absent.
std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& f : _fields)
        if (NameEquals(f.first, name)) return f.second;
    return std::nullopt;
}

std::string HttpHeaders::GetOr(std::string_view name, std::string_view fallback) const {
    auto v = Get(name);
    return v ? *v : std::string(fallback);
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& f : _fields)
        if (NameEquals(f.first, name)) out.push_back(f.second);
    return out;
}

}  // namespace Engine
