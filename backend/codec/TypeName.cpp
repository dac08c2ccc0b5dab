/*
 * Turns a runtime type into a short readable name by demangling it and cutting leading namespaces.
 */
#include "backend/codec/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Harlo::Quindle::Utils {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // Drop every "ns::" that sits outside template arguments.
    int depth = 0;
    // For "A::B<C::D>" this moves to 3, just past the first "::"; the inner one sits at depth 1
    // and is skipped, giving "B<C::D>".
    size_t segmentStart = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            segmentStart = i + 2;
            ++i;
        }
    }
    return full.substr(segmentStart);
}

}  // namespace Harlo::Quindle::Utils
