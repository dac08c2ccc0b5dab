#pragma once
// The movement command: the controller's wanted direction (Input) and what the
// server's execution produced (Result); LocalResult is declared and unused. No
// property has a setter clamp. Each part's properties are indexed from 0 within it.
#include "engine/netcode/NetCommand.h"
#include "engine/netcode/NetEntity.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// A typed view over one part of a command.
class CommandPartView {
public:
    explicit CommandPartView(Engine::Net::PropertyBlock& block) : _block(&block) {}
    Engine::Net::PropertyBlock& Block() const { return *_block; }

protected:
    Engine::Net::PropertyBlock* _block;
};

#define RUVO_NET_COMMAND_PART(ClassName, TypeIdValue, LIST)                               \
    class ClassName : public CommandPartView {                                            \
    public:                                                                               \
        static constexpr uint16_t Type = TypeIdValue;                                     \
        static constexpr const char* AssetName = #ClassName;                              \
        RUVO_NET_TABLE(LIST)                                                              \
        explicit ClassName(::Engine::Net::PropertyBlock& block) : CommandPartView(block) {} \
        LIST(RUVO_NET_X_PART_ACC)                                                         \
    };
#define RUVO_NET_X_PART_ACC(Kind, Name, Encoding) RUVO_NET_ACC_##Kind(_block->, Name)

// The ground-plane move direction; the executing side forces y to 0 and normalises.
#define RUVO_PLAYER_MOVEMENT_COMMAND_INPUT(X) X(Vector, Move, Vector(Raw(), NotSent(), Raw()))
RUVO_NET_COMMAND_PART(PlayerMovementCommandInput, 45, RUVO_PLAYER_MOVEMENT_COMMAND_INPUT)

#define RUVO_PLAYER_MOVEMENT_COMMAND_RESULT(X)           \
    X(Vector, Velocity, Vector(Raw(), NotSent(), Raw())) \
    X(Vector, Position, Vector(Raw(), NotSent(), Raw()))
RUVO_NET_COMMAND_PART(PlayerMovementCommandResult, 46, RUVO_PLAYER_MOVEMENT_COMMAND_RESULT)
RUVO_NET_COMMAND_PART(PlayerMovementCommandLocalResult, 47, RUVO_PLAYER_MOVEMENT_COMMAND_RESULT)

class PlayerMovementCommand {
public:
    static constexpr uint16_t Type = 1;
    static constexpr const char* AssetName = "PlayerMovementCommand";

    // A fresh pooled command for `entity`; the caller fills Input(command) and queues
    // the command on the entity.
    static Engine::Net::CommandPtr Create(Engine::Net::NetEntity& entity) { return entity.CreateCommand(Type); }
    static bool Is(const Engine::Net::NetCommand& command) { return command.TypeId() == Type; }

    static PlayerMovementCommandInput Input(Engine::Net::NetCommand& command) {
        return PlayerMovementCommandInput(command.Input());
    }
    static PlayerMovementCommandResult Result(Engine::Net::NetCommand& command) {
        return PlayerMovementCommandResult(command.Result());
    }
    static PlayerMovementCommandLocalResult LocalResult(Engine::Net::NetCommand& command) {
        return PlayerMovementCommandLocalResult(command.LocalResult());
    }
};

}  // namespace Ruvo::Match::Net
