/*
 * Replaces {0}, {1} and so on with the matching values in one left-to-right pass, so inserted
 * values are not expanded again.
 */
#include "foundation/korvel/logging/IndexedFormat.h"

namespace Korvel::Logging {

std::string FormatIndexed(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Reads at most nine digits, which keeps index from overflowing; a longer number stays
            // as text.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i <= 9) {
                index = index * 10 + static_cast<size_t>(text[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < text.size() && text[j] == '}' && index < values.size()) {
                out += values[index];
                i = j + 1;
                continue;
            }
        }
        // Copies only one character, so in "{{0}" the second brace can still open a placeholder.
        out += text[i++];
    }
    return out;
}

}  // namespace Korvel::Logging
