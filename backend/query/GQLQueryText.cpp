/*
 * Builds an equality query by joining three parts unquoted, after checking each against a small
 * character set.
 */
#include "backend/query/GQLQueryText.h"

namespace Harlo::Quindle::GQL {

bool GQLQueryText::IsPlainValue(std::string_view value) {
    if (value.empty()) return false;
    // Explicit ranges keep the test independent of the locale: "cup_7-a" passes, while "a b" fails
    // at the space.
    for (char c : value) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> GQLQueryText::WhereEquals(std::string_view table, std::string_view column,
                                                     std::string_view value) {
    if (!IsPlainValue(table) || !IsPlainValue(column) || !IsPlainValue(value)) return std::nullopt;
    return "from " + std::string(table) + " where " + std::string(column) + " == " + std::string(value);
}

}  // namespace Harlo::Quindle::GQL
