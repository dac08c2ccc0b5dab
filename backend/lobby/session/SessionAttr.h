#pragma once
// One named lobby session attribute; lists of it are the wire form of attributes.
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Harlo::Quindle::Lobby::Session {

struct SessionAttr {
    std::string name;
    std::string value;
    bool operator==(const SessionAttr&) const = default;
    QUINDLE_FIELDS(SessionAttr, name, value)
};

}  // namespace Harlo::Quindle::Lobby::Session
