/*
 * Recycles commands: TakeCommand draws one from the schema's pool, Bind clears the traces of its
 * last use, and the shared pointer's deleter hands it back.
 */
#include "engine/netcode/NetCommand.h"

namespace Engine::Net {

void NetCommand::Bind(const CommandSchema* schema, const IEntityLookup* lookup) {
    _schema = schema;
    _input.Reset(&schema->input);
    _result.Reset(&schema->result);
    // HasResult reads this flag, which a recycled command may still carry from its last run.
    _result.ClearWritten();
    _localResult.Reset(&schema->localResult);
    _input.SetEntityLookup(lookup);
    _result.SetEntityLookup(lookup);
    _localResult.SetEntityLookup(lookup);
    _sequence = 0;
    _clientFrame = 0;
    _firstExecution = true;
}

CommandPtr TakeCommand(const CommandSchema& schema, const IEntityLookup* lookup) {
    std::unique_ptr<NetCommand> command = schema.pool->Take();
    command->Bind(&schema, lookup);
    // Held weakly, so a command that outlives its pool is simply deleted.
    std::weak_ptr<ObjectPool<NetCommand>> pool = schema.pool;
    return CommandPtr(command.release(), [pool](NetCommand* released) {
        std::unique_ptr<NetCommand> owned(released);
        if (auto p = pool.lock()) p->Return(std::move(owned));
    });
}

}  // namespace Engine::Net
