#pragma once
// States of the lobby client, of its authentication operations and of its queued requests.
#include <stdexcept>
#include <string>

namespace Harlo::Quindle::Lobby::Core {

// FirstConnect and Connecting: (re)opening the socket; FirstConnect also asks for a full
// authentication once it is open. Connected: open, an authentication under way.
enum class LobbyClientState : int { Disconnected = 0, FirstConnect = 1, Connecting = 2, Connected = 3, Authenticated = 4 };

enum class HandlerState : int { WaitForExecution = 0, Executing = 1, Timedout = 2, Done = 3 };

const char* LobbyClientStateName(LobbyClientState state);

}  // namespace Harlo::Quindle::Lobby::Core

namespace Harlo::Quindle::Lobby {

// AUTH: full authentication ("auth"); REAUTH: re-authentication of a known connection ("reauth").
enum class AuthenticationOpType : int { AUTH = 0, REAUTH = 1 };

inline const char* AuthenticationEventName(AuthenticationOpType type) {
    return type == AuthenticationOpType::AUTH ? "auth" : "reauth";
}

// The error type of the lobby client.
class QuindleLobbyException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Harlo::Quindle::Lobby
