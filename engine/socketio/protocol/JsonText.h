#pragma once
// Bounded JSON reading and safe JSON writing for the wire codec. Pure code.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::SocketIO {

// Nesting deeper than this is refused before parsing (deep documents would otherwise cost
// unbounded stack in the JSON library's recursive writer and comparisons).
inline constexpr int MaxJsonDepth = 128;

// Parses `text` as one JSON document of at most MaxJsonDepth levels. Returns false and
// sets `error` on failure; never throws.
//
// An unpaired UTF-16 surrogate escape in a string ("x\ud800y": valid JSON that a
// JavaScript server sends for a string holding half a pair) reads as U+FFFD, the way a
// lenient UTF-16 to UTF-8 conversion does, rather than failing the whole document.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

// `text` with every unpaired surrogate escape inside a JSON string replaced by "\ufffd";
// everything else (paired escapes, escaped backslashes, malformed escapes) is kept as it is.
std::string ReplaceUnpairedSurrogateEscapes(std::string_view text);

// Writes `value` compactly; invalid UTF-8 in texts is replaced rather than thrown on.
std::string WriteJsonText(const nlohmann::json& value);
void AppendJsonText(const nlohmann::json& value, std::string& out);

}  // namespace Engine::SocketIO
