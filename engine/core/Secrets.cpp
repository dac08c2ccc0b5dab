#include "engine/core/Secrets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Base64.h"

namespace Engine::Secrets {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

// True when `lower` (the lower-case form of `name`) ends in `word` as a word of its own: the
// whole name, after a separator, or starting with a capital (apiKey, ConnectToken).
bool EndsInWord(std::string_view name, const std::string& lower, std::string_view word) {
    const size_t n = lower.size(), w = word.size();
    if (n < w || lower.compare(n - w, w, word) != 0) return false;
    if (n == w) return true;
    const char before = lower[n - w - 1];
    return before == '_' || before == '-' || before == '.' || std::isupper(static_cast<unsigned char>(name[n - w]));
}

// The name's letters and digits alone, in lower case: "server_link_id" and "serverlinkId" both
// read "serverlinkid".
std::string Compact(std::string_view lower) {
    std::string out;
    for (char c : lower)
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

}  // namespace

bool IsSensitiveName(std::string_view name) {
    if (name.empty()) return false;
    std::string n = Lower(name);
    static constexpr std::array<std::string_view, 7> parts{"auth",   "secret",  "password",  "passwd",
                                                            "cookie", "session", "prize_code"};
    for (auto p : parts)
        if (n.find(p) != std::string::npos) return true;
    // "key" and "token" as words of their own: key, api_key, X-Api-Key, authKey, access_token,
    // ConnectToken; not monkey, nor the game's counters (BoxTokens, box_tokens, tokens_after,
    // box_token_cost), whose names are plural or go on past the word.
    if (EndsInWord(name, n, "key") || EndsInWord(name, n, "token")) return true;
    // Written without the underscore too (prizeCode, PrizeCodes); and a server link's identifier,
    // its credential: serverlinkId, link_id, RUVO_SERVERLINK_ID.
    const std::string compact = Compact(n);
    if (compact.find("prizecode") != std::string::npos) return true;
    for (std::string_view end : {std::string_view("linkid"), std::string_view("linkids")})
        if (compact.size() >= end.size() && compact.compare(compact.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

std::string MaskIfSensitive(std::string_view name, std::string_view value) {
    return IsSensitiveName(name) ? std::string(Mask) : std::string(value);
}

namespace {

std::string RedactPlain(std::string_view text);

// Shorter runs of the alphabet are ordinary words; a payload with a name and a value in it is
// longer than this.
constexpr size_t kMinPayloadLength = 12;
// Payloads inside payloads (an envelope carrying an encoded message) are opened this deep.
constexpr int kMaxPayloadDepth = 3;

bool IsPrintableText(std::string_view s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u < 0x20 && c != '\n' && c != '\r' && c != '\t')) return false;
    }
    return true;
}

std::string RedactAt(std::string_view text, int depth);

// Each run of Base64 that decodes to text is masked as text (itself searched for payloads)
// and, when that changed it, put back encoded in its masked form.
std::string RedactPayloads(std::string_view text, int depth) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (!Base64::IsAlphabetChar(text[i]) || (i > 0 && Base64::IsAlphabetChar(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        size_t j = i;
        while (j < n && Base64::IsAlphabetChar(text[j])) ++j;
        size_t end = j;
        while (end < n && end - j < 2 && text[end] == '=') ++end;
        const std::string_view run = text.substr(i, end - i);
        std::string replacement(run);
        if (run.size() >= kMinPayloadLength) {
            if (auto decoded = Base64::Decode(run); decoded && IsPrintableText(*decoded)) {
                std::string masked = RedactAt(*decoded, depth + 1);
                if (masked != *decoded) replacement = Base64::Encode(masked);
            }
        }
        out += replacement;
        i = end;
    }
    return out;
}

std::string RedactAt(std::string_view text, int depth) {
    if (depth >= kMaxPayloadDepth) return RedactPlain(text);
    return RedactPlain(RedactPayloads(text, depth));
}

std::string RedactPlain(std::string_view text) {
    // Fast path: nothing that looks like a sensitive name at all.
    std::string lower = Lower(text);
    bool any = false;
    for (auto p : {"auth", "secret", "passw", "token", "cookie", "session", "prize", "key", "link"})
        if (lower.find(p) != std::string::npos) any = true;
    if (!any) return std::string(text);

    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // A JSON member name: "name" followed by optional spaces and a colon.
        if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end != std::string_view::npos) {
                std::string_view name = text.substr(i + 1, end - i - 1);
                size_t j = end + 1;
                while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
                if (j < n && text[j] == ':' && IsSensitiveName(name)) {
                    ++j;
                    while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
                    out.append(text.substr(i, j - i));
                    // The value: a string (with escapes) or a bare scalar up to , } ] or space.
                    if (j < n && text[j] == '"') {
                        size_t k = j + 1;
                        while (k < n && text[k] != '"') k += (text[k] == '\\') ? 2 : 1;
                        out += '"';
                        out += Mask;
                        out += '"';
                        i = std::min(k + 1, n);
                    } else {
                        size_t k = j;
                        while (k < n && text[k] != ',' && text[k] != '}' && text[k] != ']' && text[k] != ' ' &&
                               text[k] != '\n')
                            ++k;
                        out += Mask;
                        i = k;
                    }
                    continue;
                }
            }
        }
        // A query or form pair: name=value, the name starting after a separator.
        if (IsNameChar(text[i]) && (i == 0 || !IsNameChar(text[i - 1]))) {
            size_t j = i;
            while (j < n && IsNameChar(text[j])) ++j;
            if (j < n && text[j] == '=' && IsSensitiveName(text.substr(i, j - i))) {
                out.append(text.substr(i, j + 1 - i));
                size_t k = j + 1;
                while (k < n && text[k] != '&' && text[k] != ' ' && text[k] != '\n' && text[k] != '"' && text[k] != ';')
                    ++k;
                out += Mask;
                i = k;
                continue;
            }
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        out += text[i];
        ++i;
    }
    return out;
}

}  // namespace

std::string Redact(std::string_view text) { return RedactAt(text, 0); }

}  // namespace Engine::Secrets
