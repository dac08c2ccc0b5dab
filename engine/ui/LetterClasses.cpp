/*
 * Decodes one UTF-8 character to its code point, and finds code points in a table of ranges by
 * binary search.
 */
#include "engine/ui/LetterClasses.h"

#include <algorithm>
#include <iterator>

namespace Engine::UI::Utf8 {
namespace {

struct Range {
    char32_t first, last;
};

constexpr Range kLettersAndDigits[] = {
#include "engine/ui/LetterRanges.inc"
};

}  // namespace

char32_t CodePoint(std::string_view character) {
    if (character.empty()) return 0xFFFD;
    const auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x80) return character.size() == 1 ? lead : 0xFFFD;
    size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || character.size() != length) return 0xFFFD;
    // Keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 0x1F, leaving 3;
    // the loop then gives (3 << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(character[k]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
    }
    return cp;
}

bool IsLetterOrDigit(char32_t codePoint) {
    const auto* end = std::end(kLettersAndDigits);
    // Finds the first range that starts after the code point, so only the range before it can
    // match. This needs the table sorted, without overlaps.
    const auto* it = std::upper_bound(std::begin(kLettersAndDigits), end, codePoint,
                                      [](char32_t cp, const Range& r) { return cp < r.first; });
    if (it == std::begin(kLettersAndDigits)) return false;
    return codePoint <= std::prev(it)->last;
}

}  // namespace Engine::UI::Utf8
