#pragma once
// Fills named placeholders: for each (key, value) in the dictionary's order, every "{key}" in
// the text built so far is replaced by the value's text form, so a value that contains another
// placeholder can be filled by a later pair. Placeholders without a key stay as they are.
#include <string>

#include "foundation/korvel/TextForm.h"

namespace Pemrik::Extensions {

class stringExtensions {
public:
    template <class Dictionary>
    static std::string FormatFromDictionary(std::string formatString, const Dictionary& ValueDict) {
        for (const auto& [key, value] : ValueDict)
            formatString = ReplaceAll(std::move(formatString), "{" + Korvel::TextForm(key) + "}", Korvel::TextForm(value));
        return formatString;
    }

private:
    static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
};

}  // namespace Pemrik::Extensions
