#pragma once
// Raised by the match networking service through the listener registry: the server's
// welcome with the client's team, and one announcement per player whose character it knows.
#include <string>

class IPlayerConnectListener {
public:
    virtual ~IPlayerConnectListener() = default;
    virtual void LocalClientConnectionAck(int teamId) = 0;
    virtual void PlayerRuvanInfoReceived(int playerId, int ruvanIndex, int teamId, const std::string& playerName,
                                         const std::string& skinId) = 0;
};
