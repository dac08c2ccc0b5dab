#pragma once
#include <string>
#include <typeinfo>

namespace Korvel::Engine {

// The readable (demangled) name of a type, namespaces included.
std::string TypeName(const std::type_info& type);

}  // namespace Korvel::Engine
