#pragma once
// A command: the controller's input for one simulation tick and the result of
// executing it. Commands are pooled and shared: the layer keeps a command as long as
// it may still be re-executed or its result sent, and game code may hold on to one
// (the server's "latest command" for its next step) safely.
#include <cstdint>
#include <memory>

#include "engine/netcode/PropertyBlock.h"
#include "engine/netcode/Schema.h"

namespace Engine::Net {

class NetCommand;

// The result part notes every write: a command counts as run on the server once
// its execution has written its result.
class CommandResultBlock : public PropertyBlock {
public:
    bool Written() const { return _written; }
    void ClearWritten() { _written = false; }

protected:
    void OnWritten(size_t, bool) override { _written = true; }

private:
    bool _written = false;
};

// Game code that keeps a command past the execute call takes shared_from_this().
class NetCommand : public std::enable_shared_from_this<NetCommand> {
public:
    NetCommand() = default;
    virtual ~NetCommand() = default;

    const CommandSchema& Schema() const { return *_schema; }
    uint16_t TypeId() const { return _schema->typeId; }
    PropertyBlock& Input() { return _input; }
    const PropertyBlock& Input() const { return _input; }
    CommandResultBlock& Result() { return _result; }
    const CommandResultBlock& Result() const { return _result; }
    PropertyBlock& LocalResult() { return _localResult; }

    // Per-entity number, from 1, given when the controller queues the command.
    uint32_t Sequence() const { return _sequence; }
    // The controller's tick when the command was made.
    uint32_t ClientFrame() const { return _clientFrame; }
    // False while the controller re-executes it after a correction.
    bool IsFirstExecution() const { return _firstExecution; }
    // On the server: the command ran (its result was written). On the controller:
    // the server's result for it has arrived.
    bool HasResult() const { return _result.Written(); }

    // Used by the layer.
    void Bind(const CommandSchema* schema, const IEntityLookup* lookup);
    void SetSequence(uint32_t sequence, uint32_t clientFrame) {
        _sequence = sequence;
        _clientFrame = clientFrame;
    }
    void SetFirstExecution(bool first) { _firstExecution = first; }

private:
    const CommandSchema* _schema = nullptr;
    PropertyBlock _input;
    CommandResultBlock _result;
    PropertyBlock _localResult;
    uint32_t _sequence = 0;
    uint32_t _clientFrame = 0;
    bool _firstExecution = true;
};

using CommandPtr = std::shared_ptr<NetCommand>;

// A fresh command of `schema` from its pool; it goes back when the last holder
// drops it.
CommandPtr TakeCommand(const CommandSchema& schema, const IEntityLookup* lookup);

}  // namespace Engine::Net
