#pragma once
// Records of the dedicated server's link, written as JSON objects with exactly these keys.
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Harlo::Quindle::ServerLink {

// "server_status": one human-readable status line.
struct StatusUpdate {
    std::string text;
    QUINDLE_FIELDS(StatusUpdate, text)
};

// "call": the backend endpoint's name and the JSON text of its argument, or null.
struct CallRequest {
    std::string ep;
    std::optional<std::string> body;
    QUINDLE_FIELDS(CallRequest, ep, body)
};

}  // namespace Harlo::Quindle::ServerLink
