#pragma once
// Numbered placeholders: "{0} of {1}" filled with the text forms of the values. A placeholder
// without a value, and any brace that is not part of one, stays as written.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/korvel/TextForm.h"

namespace Korvel::Logging {

std::string FormatIndexed(std::string_view text, const std::vector<std::string>& values);

template <class... Values>
std::string FormatIndexed(std::string_view text, const Values&... values) {
    return FormatIndexed(text, std::vector<std::string>{Korvel::TextForm(values)...});
}

}  // namespace Korvel::Logging
