// Reads arbitrary bytes as the property updates of each replicated state (a list of
// property ids and values, as entity updates carry them) and as whole states.
#include <cstddef>
#include <cstdint>

#include "engine/netcode/Messages.h"
#include "engine/netcode/NetState.h"
#include "engine/netcode/PropertyCodec.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Net;
    static const TokenRegistry tokens = [] {
        TokenRegistry t;
        Ruvo::Match::Net::NetworkTokenRegistrer::RegisterTokens(t);
        return t;
    }();
    const Schema& schema = *Ruvo::Match::Net::NetworkSchema::Shared();
    for (uint16_t type = 41; type <= 44; ++type) {
        const StateSchema& state = *schema.FindState(type);
        NetState copy(state);
        BitReader whole(data, size);
        Messages::ReadBlock(whole, copy, tokens);
        // Property id, value, until the id equals the property count.
        BitReader updates(data, size);
        for (int n = 0; n < 64 && !updates.Failed(); ++n) {
            const uint64_t id = updates.ReadBits(state.propertyIdBits);
            if (updates.Failed() || id >= state.properties.size()) break;
            PropertyValue value;
            if (!PropertyCodec::Read(updates, state.properties[id], value, tokens)) break;
            copy.ApplyReceived(static_cast<size_t>(id), std::move(value), n == 0, 0.033f);
        }
        copy.AdvanceInterpolation(0.016f);
    }
    return 0;
}
