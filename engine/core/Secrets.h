#pragma once
// The one place that keeps secrets (auth keys, match secrets, connect tokens, prize codes, link
// ids, passwords) out of logs. The log runs every line through Redact; code that formats
// name/value pairs itself (headers) masks the value with MaskIfSensitive.
#include <string>
#include <string_view>

namespace Engine::Secrets {

inline constexpr const char* Mask = "***";

// True for names that carry secrets: they contain auth, secret, password, passwd, cookie,
// session or prize code (prize_code, prizeCode), in any case; they end in the word "key" or
// "token" (key, api_key, X-Api-Key, apiKey, access_token, ConnectToken; not monkey, nor the
// game's counters BoxTokens, box_tokens, tokens_after or box_token_cost); or they name a link
// id (serverlinkId, link_id).
bool IsSensitiveName(std::string_view name);

// `value`, or "***" when `name` is sensitive.
std::string MaskIfSensitive(std::string_view name, std::string_view value);

// Masks the values of sensitive names in JSON members ("auth_key": "abc", "secret": 12) and in
// query or form pairs (auth_key=abc&x=1). A Base64 payload (a run of at least 12 characters
// of the alphabet that decodes to text) is decoded and masked the same way, payloads inside it
// too; when that masked something, the payload is written back encoded in its masked form.
// Everything else is left as it is.
std::string Redact(std::string_view text);

}  // namespace Engine::Secrets
