// Reads arbitrary bytes as movement command inputs, as the server does, and as
// results, as the controller does. An input the check accepts has a finite move.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/netcode/Messages.h"
#include "engine/netcode/NetCommand.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/PlayerMovementCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Net;
    static const TokenRegistry tokens;
    const CommandSchema& schema = *Ruvo::Match::Net::NetworkSchema::Shared()->FindCommand(1);
    BitReader in(data, size);
    for (int n = 0; n < Wire::MaxInputsPerPacket && !in.Failed(); ++n) {
        CommandPtr command = TakeCommand(schema, nullptr);
        if (!Messages::ReadBlock(in, command->Input(), tokens)) break;
        if (schema.inputCheck(command->Input())) {
            glm::vec3 move = Ruvo::Match::Net::PlayerMovementCommand::Input(*command).GetMove();
            if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) __builtin_trap();
        }
        if (!Messages::ReadBlock(in, command->Result(), tokens)) break;
    }
    return 0;
}
