/*
 * Forwards a disconnect request to the owner unless one is already marked as requested.
 */
#include "engine/netcode/Connection.h"

namespace Engine::Net {

void Connection::Disconnect(std::string reason) {
    if (_disconnectRequested) return;
    _owner->DisconnectConnection(*this, DisconnectReason{ReasonCode::Kicked, std::move(reason)});
}

}  // namespace Engine::Net
