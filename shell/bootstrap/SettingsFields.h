#pragma once
// Reading the optional text fields of a settings document.
#include <string>

#include <nlohmann/json.hpp>

namespace SettingsFields {

// `out` takes the field `key` when the document has it; a field that is not text throws.
inline void ReadText(const nlohmann::json& data, const char* key, std::string& out) {
    if (data.contains(key)) out = data.at(key).get<std::string>();
}

// The same, where a null field counts as absent.
inline void ReadTextUnlessNull(const nlohmann::json& data, const char* key, std::string& out) {
    if (data.contains(key) && !data.at(key).is_null()) out = data.at(key).get<std::string>();
}

}  // namespace SettingsFields
