#pragma once
#include <string>
#include <string_view>

namespace Engine::Content {

// The SHA-256 digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// True for 64 hex digits (either case).
bool IsSha256Hex(std::string_view text);

}  // namespace Engine::Content
