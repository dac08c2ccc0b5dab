#include "engine/core/Secrets.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Engine::Secrets {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

}  // namespace

bool IsSensitiveName(std::string_view name) {
    if (name.empty()) return false;
    std::string n = Lower(name);
    static constexpr std::array<std::string_view, 8> parts{"auth",   "secret",  "password", "passwd",
                                                            "token", "cookie", "session",  "prize_code"};
    for (auto p : parts)
        if (n.find(p) != std::string::npos) return true;
    // "key" as a word of its own: key, api_key, x-api-key, authKey; not monkey.
    if (n.size() < 3 || n.compare(n.size() - 3, 3, "key") != 0) return false;
    if (n.size() == 3) return true;
    char before = n[n.size() - 4];
    return before == '_' || before == '-' || before == '.' || name[name.size() - 3] == 'K';
}

std::string MaskIfSensitive(std::string_view name, std::string_view value) {
    return IsSensitiveName(name) ? std::string(Mask) : std::string(value);
}

std::string Redact(std::string_view text) {
    // Fast path: nothing that looks like a sensitive name at all.
    std::string lower = Lower(text);
    bool any = false;
    for (auto p : {"auth", "secret", "passw", "token", "cookie", "session", "prize_code", "key"})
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

}  // namespace Engine::Secrets
