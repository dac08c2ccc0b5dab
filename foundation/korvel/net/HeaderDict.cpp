/*
 * Keeps header fields in a vector searched from the front with the engine's name comparison.
 * Adding looks for an existing entry first, so a name holds one entry and insertion order
 * survives.
 */
#include "foundation/korvel/net/HeaderDict.h"

#include <algorithm>

#include "engine/http/HttpHeaders.h"

namespace Korvel::Net {


HeaderDict::HeaderDict(const ::Engine::HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        auto it = std::find_if(_fields.begin(), _fields.end(),
                               [&](const Field& f) { return ::Engine::HttpHeaders::NameEquals(f.first, name); });
        // Fields "Accept: a" and "accept: b" end as one entry, "Accept" with "a, b", at the first
        // one's position.
        if (it == _fields.end())
            _fields.emplace_back(name, value);
        else
            it->second += ", " + value;
    }
}

void HeaderDict::Set(std::string_view name, std::string_view value) {
    for (auto& f : _fields) {
        if (::Engine::HttpHeaders::NameEquals(f.first, name)) {
            // Only the value changes; the entry keeps its place and the spelling of the name first
            // set.
            f.second = std::string(value);
            return;
        }
    }
    _fields.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> HeaderDict::Get(std::string_view name) const {
    for (const auto& f : _fields)
        if (::Engine::HttpHeaders::NameEquals(f.first, name)) return f.second;
    return std::nullopt;
}

bool HeaderDict::Remove(std::string_view name) {
    auto it = std::find_if(_fields.begin(), _fields.end(),
                           [&](const Field& f) { return ::Engine::HttpHeaders::NameEquals(f.first, name); });
    if (it == _fields.end()) return false;
    _fields.erase(it);
    return true;
}

}  // namespace Korvel::Net
