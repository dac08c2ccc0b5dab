#pragma once
// The listener base that remembers which connections have closed, so per-connection routines
// (bringing a late client up to date) can stop once their connection is gone. On the server a
// reused id starts clean when it connects again.
#include <cstdint>
#include <set>

#include "match/net/schema/GlobalEventListener.h"

namespace Ruvo::Match::Networking {

class RuvoGlobalEventListener : public Ruvo::Match::Net::GlobalEventListener {
public:
    bool IsConnectionAborted(const Engine::Net::Connection& connection) const;
    bool IsConnectionAborted(uint32_t connectionId) const { return _abortedConnections.count(connectionId) > 0; }
    void ClearAbortedConnection(uint32_t connectionId) { _abortedConnections.erase(connectionId); }

    void Connected(Engine::Net::Connection& connection) override;
    void Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason& reason) override;

private:
    std::set<uint32_t> _abortedConnections;
};

}  // namespace Ruvo::Match::Networking
