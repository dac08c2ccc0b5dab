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
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

// Writes `value` compactly; invalid UTF-8 in texts is replaced rather than thrown on.
std::string WriteJsonText(const nlohmann::json& value);
void AppendJsonText(const nlohmann::json& value, std::string& out);

}  // namespace Engine::SocketIO
