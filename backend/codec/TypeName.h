#pragma once
// The short name of a type as log lines show it ("IQuindleMatchHandler",
// "IQuindleMessageHandler<PartyMessage>"): namespaces outside template arguments dropped.
#include <string>
#include <typeinfo>

namespace Harlo::Quindle::Utils {

std::string ShortTypeName(const std::type_info& type);

}  // namespace Harlo::Quindle::Utils
