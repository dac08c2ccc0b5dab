#pragma once
// A protocol token: a small object carried as a unit (a connect token, an entity's
// attach token, an event or state property). Each class writes and reads its own
// fields with the packet writer and reader.
#include <memory>
#include <string>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"

namespace Engine::Net {

class IProtocolToken {
public:
    virtual ~IProtocolToken() = default;
    // `packet.Context()` says what the bytes are for and whom; an attach token can
    // leave a field empty when it is written for a client.
    virtual void Write(BitWriter& packet) const = 0;
    // Replaces the token's contents. List sizes must be read with packet.ReadCount.
    virtual void Read(BitReader& packet) = 0;
};

using TokenPtr = std::shared_ptr<IProtocolToken>;

// Implemented by a connect token that carries the match secret. The client derives
// its handshake key from this secret (so the secret itself never crosses the network
// in the clear), and the server checks that the token it decrypts carries the same
// secret the handshake proved.
class IConnectSecret {
public:
    virtual ~IConnectSecret() = default;
    virtual std::string ConnectSecret() const = 0;
};

}  // namespace Engine::Net
