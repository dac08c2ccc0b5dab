#pragma once
// The default text form of a value in library texts: strings as they are, booleans as "True"
// and "False", floats in general notation (7 significant digits for float, 15 for double),
// integers in decimal, anything else through its ToString().
#include <string>
#include <type_traits>

#include "foundation/korvel/NumberText.h"

namespace Korvel {

template <class V>
std::string TextForm(const V& value) {
    if constexpr (std::is_convertible_v<const V&, std::string>)
        return std::string(value);
    else if constexpr (std::is_same_v<V, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_floating_point_v<V>)
        return FormatGeneral(static_cast<double>(value), std::is_same_v<V, float> ? 7 : 15);
    else if constexpr (std::is_arithmetic_v<V>)
        return std::to_string(value);
    else
        return value.ToString();
}

}  // namespace Korvel
