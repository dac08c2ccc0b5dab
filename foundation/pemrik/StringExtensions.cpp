/*
 * Replaces each occurrence of one substring with another, scanning from left to right.
 */
#include "foundation/pemrik/StringExtensions.h"

namespace Pemrik::Extensions {

std::string stringExtensions::ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // Searching on after the inserted text keeps a replacement containing `from` from matching
    // itself endlessly.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace Pemrik::Extensions
