/*
 * Keeps a set of connection ids, filled as connections close, which the abort query searches by id
 * alone, whichever connection object is passed.
 */
#include "match/core/teams/RuvoGlobalEventListener.h"

#include "engine/netcode/Connection.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match::Networking {

bool RuvoGlobalEventListener::IsConnectionAborted(const Engine::Net::Connection& connection) const {
    return IsConnectionAborted(connection.Id());
}

void RuvoGlobalEventListener::Connected(Engine::Net::Connection& connection) {
    // Where the environment has a client, the mark outlives a reconnect and goes only through
    // ClearAbortedConnection.
    if (!MatchService::EnvironmentHasClient()) _abortedConnections.erase(connection.Id());
}

void RuvoGlobalEventListener::Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason&) {
    _abortedConnections.insert(connection.Id());
}

}  // namespace Ruvo::Match::Networking
