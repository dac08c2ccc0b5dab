/*
 * Walks UTF-8 text one character at a time; the public helpers all step by SequenceLength, which
 * returns at least 1, so their loops always advance.
 */
#include "engine/ui/Utf8.h"

namespace Engine::UI::Utf8 {
namespace {
// The lead byte gives the length, and the following bytes must exist and look like 10xxxxxx,
// otherwise the byte stands alone. C3 A9 is one character of 2 bytes; C3 41 is two characters.
size_t SequenceLength(std::string_view text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (c >= 0xF0 && c < 0xF8) n = 4;
    else if (c >= 0xE0) n = c < 0xF0 ? 3 : 1;
    else if (c >= 0xC0) n = 2;
    if (i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
}  // namespace

std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        // The pieces are views into the caller's text, valid only as long as its storage.
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) i += SequenceLength(text, i);
    return count;
}

std::string Truncate(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t k = 0; k < count && i < text.size(); ++k) i += SequenceLength(text, i);
    return std::string(text.substr(0, i));
}

}  // namespace Engine::UI::Utf8
