#pragma once
// Percent-encoding of a value for a web address's query: every byte but the unreserved ones
// (letters, digits, "-", ".", "_", "~") becomes "%XX" (upper-case hex), so a value can never add
// or change a key of the address it goes into.
#include <string>
#include <string_view>

namespace Engine {

std::string UrlEscape(std::string_view value);

}  // namespace Engine
