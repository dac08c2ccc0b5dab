/*
 * Turns the typed state, event and command classes into the engine's untyped schema tables.
 * Build() adds the command first, then expands the event and state lists so that each class passes
 * through AddEvent() or AddState(). An incoming event can then be created by its factory, tested
 * by its receipt check and handed to listeners by Dispatch().
 */
#include "match/net/schema/NetworkSchema.h"

#include "match/net/schema/EventListeners.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ReceiptChecks.h"
#include "match/net/schema/ReplicatedStates.h"

namespace Ruvo::Match::Net {

namespace {

template <class EventT>
void Dispatch(Engine::Net::NetEvent& event, Engine::Net::INetListener& listener) {
    // A listener that does not implement this event's interface is skipped, so one listener object
    // can be offered events of different types.
    if (auto* typed = dynamic_cast<IEventListenerOf<EventT>*>(&listener)) {
        // The pool of this type only ever makes EventT objects.
        typed->OnEvent(static_cast<EventT&>(event));
    }
}

template <class EventT>
void AddEvent(Engine::Net::Schema& schema) {
    Engine::Net::EventSchema& event = schema.AddEvent(EventT::Type, EventT::AssetName, EventT::Properties(), EventT::Sender);
    event.factory = [] { return std::make_unique<EventT>(); };
    event.dispatch = &Dispatch<EventT>;
    event.receiveCheck = &ReceiptChecks::CheckEvent;
}

template <class StateT>
void AddState(Engine::Net::Schema& schema) {
    Engine::Net::StateSchema& state = schema.AddState(StateT::Type, StateT::AssetName, StateT::Properties());
    state.packetMaxBits = Limits::StatePacketMaxBits;
    state.packetMaxProperties = Limits::StatePacketMaxProperties;
    // Ties the entity template to the state it carries, using the type id entered just above.
    schema.AddTemplate(StateT::Template, StateT::Type);
}

}  // namespace

std::shared_ptr<Engine::Net::Schema> NetworkSchema::Build() {
    auto schema = std::make_shared<Engine::Net::Schema>();
    Engine::Net::CommandSchema& command =
        schema->AddCommand(PlayerMovementCommand::Type, PlayerMovementCommand::AssetName,
                           PlayerMovementCommandInput::Properties(), PlayerMovementCommandResult::Properties(),
                           PlayerMovementCommandLocalResult::Properties());
    command.inputCheck = &ReceiptChecks::CheckMovementInput;
// List goes unused here because each class already carries its own Properties().
#define RUVO_NET_X_ADD_EVENT(Class, List) AddEvent<Class>(*schema);
    RUVO_NET_ALL_EVENTS(RUVO_NET_X_ADD_EVENT)
#undef RUVO_NET_X_ADD_EVENT
#define RUVO_NET_X_ADD_STATE(Class, Holder, List) AddState<Class>(*schema);
    RUVO_NET_ALL_STATES(RUVO_NET_X_ADD_STATE)
#undef RUVO_NET_X_ADD_STATE
    return schema;
}

const std::shared_ptr<Engine::Net::Schema>& NetworkSchema::Shared() {
    static const std::shared_ptr<Engine::Net::Schema> schema = Build();
    return schema;
}

}  // namespace Ruvo::Match::Net
