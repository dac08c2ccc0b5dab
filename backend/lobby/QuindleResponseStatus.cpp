/*
 * Turns a lobby reply's status code into text, with one lookup for the table's names and one
 * wrapper that falls back to the number.
 */
#include "backend/lobby/QuindleResponseStatus.h"

namespace Harlo::Quindle::Lobby {

// Gives a string literal, so the caller never frees it, or null for a number outside the table.
// Callers that need text in every case use QuindleResponseStatusText, since building a std::string
// from null is undefined.
const char* QuindleResponseStatusName(QuindleResponseStatus status) {
    using S = QuindleResponseStatus;
    // There is no default case, so compilers that check enum switches can warn when a new status
    // is added without its name here.
    switch (status) {
        case S::STATUS_SUCCESS: return "STATUS_SUCCESS";
        case S::STATUS_TIMEOUT: return "STATUS_TIMEOUT";
        case S::STATUS_RETRY: return "STATUS_RETRY";
        case S::STATUS_REAUTH_LOBBY: return "STATUS_REAUTH_LOBBY";
        case S::STATUS_REAUTH_QUINDLE: return "STATUS_REAUTH_QUINDLE";
        case S::STATUS_BAD_REQUEST: return "STATUS_BAD_REQUEST";
        case S::STATUS_NOT_ALLOWED: return "STATUS_NOT_ALLOWED";
        case S::STATUS_NOT_FOUND: return "STATUS_NOT_FOUND";
        case S::STATUS_NOT_ENOUGH2: return "STATUS_NOT_ENOUGH2";
        case S::STATUS_TARGET_NOT_CONNECTED: return "STATUS_TARGET_NOT_CONNECTED";
        case S::STATUS_EXPIRED: return "STATUS_EXPIRED";
        case S::STATUS_NOT_ENOUGH: return "STATUS_NOT_ENOUGH";
        case S::STATUS_TOO_MUCH: return "STATUS_TOO_MUCH";
        case S::STATUS_NOT_READY: return "STATUS_NOT_READY";
        case S::STATUS_GENERAL_ERROR: return "STATUS_GENERAL_ERROR";
        case S::STATUS_ALREADY_PERFORMED: return "STATUS_ALREADY_PERFORMED";
        case S::STATUS_DAILY_LIMIT_BLOCK: return "STATUS_DAILY_LIMIT_BLOCK";
        case S::STATUS_LIFETIME_LIMIT_BLOCK: return "STATUS_LIFETIME_LIMIT_BLOCK";
        case S::STATUS_FEATURE_BLOCK: return "STATUS_FEATURE_BLOCK";
        case S::STATUS_NOT_ENOUGH_RESOURCES: return "STATUS_NOT_ENOUGH_RESOURCES";
    }
    // Reached for a value that is not an enumerator. The enum has a fixed int base, so it can hold
    // any int.
    return nullptr;
}

// For example, 100 gives "STATUS_RETRY", while 999 has no name and gives "999".
std::string QuindleResponseStatusText(QuindleResponseStatus status) {
    const char* name = QuindleResponseStatusName(status);
    return name ? std::string(name) : std::to_string(static_cast<int>(status));
}

}  // namespace Harlo::Quindle::Lobby
