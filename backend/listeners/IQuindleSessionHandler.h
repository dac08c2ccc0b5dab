#pragma once
// Told through ListenerUtils when a "session_data_update" arrived (the player's own, or a
// party member's).
#include <string>

namespace Harlo::Quindle::Lobby::Session {

class IQuindleSessionHandler {
public:
    virtual ~IQuindleSessionHandler() = default;
    virtual void OnSessionDataUpdated(bool isMySession, const std::string& public_id) = 0;
};

}  // namespace Harlo::Quindle::Lobby::Session
