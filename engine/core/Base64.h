#pragma once
// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Base64 {

std::string Encode(std::string_view bytes);

// The decoded bytes, or nothing when `text` is not canonical Base64: a length that is not a
// multiple of four, a character outside the alphabet, padding anywhere but at the end, or
// non-zero bits left over in the last character. White space is not skipped.
std::optional<std::string> Decode(std::string_view text);

// Whether `c` belongs to the alphabet (without the padding character).
bool IsAlphabetChar(char c);

}  // namespace Engine::Base64
