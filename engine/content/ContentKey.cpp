/*
 * Allow-lists the characters and shape of names before they can become paths. The path check
 * splits at slashes and hands each segment to the key check, so keys and paths keep one rule.
 */
#include "engine/content/ContentKey.h"

namespace Engine::Content {

bool IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > 128 || key.front() == '.') return false;
    if (key.find("..") != std::string_view::npos) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.size() > 1024) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!IsSafeKey(segment)) return false;
        if (slash == std::string_view::npos) return true;
        // For "a/" start becomes 2, the length of the text, so substr yields an empty segment,
        // which IsSafeKey refuses.
        start = slash + 1;
    }
}

}  // namespace Engine::Content
