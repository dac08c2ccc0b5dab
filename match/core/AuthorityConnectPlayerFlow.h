#pragma once
// On the dedicated server every new connection runs this once: it identifies the human by the
// match secret of the connection's connect token, welcomes the client with its team, tells it
// who the other players are, takes the player's entity from its bot brain, gives the client
// control, records the connection in the match player register and, once fighting is enabled
// and the client is ready, tells it the fighting start time. It serves first connections and
// reconnections alike. A second live connection with the same secret closes the older one.
#include "engine/core/Routine.h"

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class AuthorityConnectPlayerFlow {
public:
    explicit AuthorityConnectPlayerFlow(Engine::Net::Connection& connection) : Connection(&connection) {}
    // Returns whether the connection was accepted (refused ones are disconnected).
    bool Execute();

    Engine::Net::Connection* Connection;
};

}  // namespace Ruvo::Match
