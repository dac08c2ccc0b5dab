/*
 * Maps token types to one-byte class ids and frames tokens on the wire with them. An id is the
 * entry's position in _classes plus one, so entries are only ever appended and both peers have to
 * register in the same order. Write turns a token's dynamic type into its id, and Read turns the
 * id back into a new token through the registered factory.
 */
#include "engine/netcode/TokenRegistry.h"

#include <stdexcept>

namespace Engine::Net {

uint8_t TokenRegistry::Register(std::type_index type, std::string name, Factory factory) {
    if (uint8_t id = IdOfType(type); id != 0) return id;
    // At 254 entries a new type throws, so the size always fits the uint8_t returned below. A type
    // already registered has returned before this.
    if (static_cast<int>(_classes.size()) >= MaxClasses)
        throw std::logic_error("Netcode: too many token classes (at most 254)");
    _classes.push_back(Entry{type, std::move(name), std::move(factory)});
    return static_cast<uint8_t>(_classes.size());
}

uint8_t TokenRegistry::IdOfType(std::type_index type) const {
    for (size_t i = 0; i < _classes.size(); ++i)
        if (_classes[i].type == type) return static_cast<uint8_t>(i + 1);
    return 0;
}

// typeid on the reference gives the exact dynamic class, so a class derived from a registered one
// still needs its own registration.
uint8_t TokenRegistry::ClassIdOf(const IProtocolToken& token) const { return IdOfType(typeid(token)); }

TokenPtr TokenRegistry::Create(uint8_t classId) const {
    if (classId == 0 || classId > _classes.size()) return nullptr;
    return _classes[classId - 1].factory();
}

const std::string* TokenRegistry::NameOf(uint8_t classId) const {
    if (classId == 0 || classId > _classes.size()) return nullptr;
    return &_classes[classId - 1].name;
}

std::vector<std::string> TokenRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& c : _classes) names.push_back(c.name);
    return names;
}

void TokenRegistry::Write(BitWriter& packet, const IProtocolToken* token) const {
    if (token == nullptr) {
        packet.WriteByte(0);
        return;
    }
    uint8_t id = ClassIdOf(*token);
    // Both throws come before the first write to `packet`, so a refused token leaves no partial
    // frame in it.
    if (id == 0) throw std::logic_error(std::string("Netcode: token class is not registered: ") + typeid(*token).name());
    BitWriter body(packet.Context());
    token->Write(body);
    if (body.ByteCount() > MaxTokenBytes) throw std::logic_error("Netcode: token too large");
    packet.WriteByte(id);
    packet.WriteVarUInt(static_cast<uint32_t>(body.BitCount()));
    packet.Append(body);
}

bool TokenRegistry::Read(BitReader& packet, TokenPtr& out) const {
    out = nullptr;
    uint8_t id = packet.ReadByte();
    if (packet.Failed()) return false;
    if (id == 0) return true;
    uint32_t bits = packet.ReadVarUInt();
    // Checked before a token is created: at most 8192 * 8 = 65536 bits, and no more than the
    // packet still holds.
    if (packet.Failed() || bits > MaxTokenBytes * 8 || bits > packet.BitsLeft() || id > _classes.size()) {
        packet.Fail();
        return false;
    }
    BitReader body = packet.Sub(bits);
    TokenPtr token = Create(id);
    try {
        token->Read(body);
    } catch (const std::exception&) {
        body.Fail();  // a token class that throws on bad input counts as malformed
    }
    if (body.Failed()) {
        packet.Fail();
        return false;
    }
    out = std::move(token);
    return true;
}

// Has to mirror the frame in Write. It encodes the whole body just to measure it, and checks
// neither registration nor MaxTokenBytes.
size_t TokenRegistry::BitSize(const IProtocolToken* token, const WriteContext& context) const {
    if (token == nullptr) return 8;
    BitWriter body(context);
    token->Write(body);
    return 8 + static_cast<size_t>(VarUIntBits(static_cast<uint32_t>(body.BitCount()))) + body.BitCount();
}

}  // namespace Engine::Net
