#pragma once
// The token classes both peers know, identified on the wire by a one-byte class id
// given in registration order from 1. Registering a class twice keeps its id, so a
// restarted layer keeps the same ids.
//
// Wire frame of a token (chosen here): class id (8 bits, 0 = no token), then the
// length of the token's bits as a var-uint, then the token's own fields. The length
// lets a reader bound the token's reads and skip it whole.
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/netcode/ProtocolToken.h"

namespace Engine::Net {

class TokenRegistry {
public:
    static constexpr int MaxClasses = 254;
    // Largest token body accepted on the wire, in bytes.
    static constexpr size_t MaxTokenBytes = 8192;

    using Factory = std::function<TokenPtr()>;

    // Returns the class id. Throws std::logic_error past MaxClasses.
    uint8_t Register(std::type_index type, std::string name, Factory factory);
    template <class T>
    uint8_t Register(std::string name) {
        return Register(typeid(T), std::move(name), [] { return std::make_shared<T>(); });
    }

    // 0 when the class is not registered.
    uint8_t ClassIdOf(const IProtocolToken& token) const;
    template <class T>
    uint8_t ClassIdOf() const {
        return IdOfType(typeid(T));
    }
    TokenPtr Create(uint8_t classId) const;
    const std::string* NameOf(uint8_t classId) const;
    size_t Count() const { return _classes.size(); }
    // Class names in id order (part of the schema hash).
    std::vector<std::string> Names() const;

    // Writes the frame of `token` (or the "none" id). Throws std::logic_error for an
    // unregistered class.
    void Write(BitWriter& packet, const IProtocolToken* token) const;
    // Reads one framed token. Returns false (and fails the reader) when the frame is
    // malformed: an unknown class id, a body longer than the packet or than
    // MaxTokenBytes, or a token whose own reads ran past its body. `out` is null for
    // "no token".
    bool Read(BitReader& packet, TokenPtr& out) const;
    // Bits Write would take.
    size_t BitSize(const IProtocolToken* token, const WriteContext& context) const;

private:
    uint8_t IdOfType(std::type_index type) const;

    struct Entry {
        std::type_index type;
        std::string name;
        Factory factory;
    };
    std::vector<Entry> _classes;
};

}  // namespace Engine::Net
