#pragma once
// The status of every lobby reply and of a few HTTP replies, sent as a JSON number. A number
// outside the table keeps its value; only 101 and 102 change what the lobby client does.
#include <string>

namespace Harlo::Quindle::Lobby {

enum class QuindleResponseStatus : int {
    STATUS_SUCCESS = 0,
    STATUS_TIMEOUT = 3,
    STATUS_RETRY = 100,
    STATUS_REAUTH_LOBBY = 101,
    STATUS_REAUTH_QUINDLE = 102,
    STATUS_BAD_REQUEST = 400,
    STATUS_NOT_ALLOWED = 403,
    STATUS_NOT_FOUND = 404,
    STATUS_NOT_ENOUGH2 = 408,
    STATUS_TARGET_NOT_CONNECTED = 414,
    STATUS_EXPIRED = 415,
    STATUS_NOT_ENOUGH = 421,
    STATUS_TOO_MUCH = 422,
    STATUS_NOT_READY = 423,
    STATUS_GENERAL_ERROR = 500,
    STATUS_ALREADY_PERFORMED = 601,
    STATUS_DAILY_LIMIT_BLOCK = 602,
    STATUS_LIFETIME_LIMIT_BLOCK = 603,
    STATUS_FEATURE_BLOCK = 604,
    STATUS_NOT_ENOUGH_RESOURCES = 800,
};

// "STATUS_SUCCESS", ...; the number as text for a value outside the table.
const char* QuindleResponseStatusName(QuindleResponseStatus status);
std::string QuindleResponseStatusText(QuindleResponseStatus status);

}  // namespace Harlo::Quindle::Lobby
