#pragma once
// Which characters of a UTF-8 text are letters or decimal digits, of any script (Unicode's
// general categories L* and Nd).
#include <string_view>

namespace Engine::UI::Utf8 {

// The code point of one character as Utf8::Characters splits it; a malformed byte is U+FFFD.
char32_t CodePoint(std::string_view character);
bool IsLetterOrDigit(char32_t codePoint);

}  // namespace Engine::UI::Utf8
