#pragma once
// Character-level helpers for UTF-8 texts (characters are code points).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI::Utf8 {

// Splits a text into its characters; a malformed byte counts as one character.
std::vector<std::string_view> Characters(std::string_view text);
size_t Length(std::string_view text);
// The first `count` characters.
std::string Truncate(std::string_view text, size_t count);

}  // namespace Engine::UI::Utf8
