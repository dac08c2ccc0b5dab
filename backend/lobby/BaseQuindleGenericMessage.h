#pragma once
// Generic lobby messages between party members: each type is registered under its name,
// arrives on "message" and is handed to the IQuindleMessageHandler<T> listeners of its type.
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Harlo::Quindle::Lobby {

class BaseQuindleGenericMessage {
public:
    virtual ~BaseQuindleGenericMessage() = default;
    std::optional<std::string> channel;
    std::optional<std::string> sender_public_id;

    virtual std::string GetName() const = 0;
    // After the backend accepted a sent message of this name (run on the registered object).
    virtual void PostSend() {}
    // On a received message, before its listeners are told.
    virtual void OnReceive() {}

    QUINDLE_FIELDS(BaseQuindleGenericMessage, channel, sender_public_id)
};

}  // namespace Harlo::Quindle::Lobby

namespace Harlo::Quindle::Lobby::Core {

// Only reads the name of a received message.
class DummyLobbyMessage : public BaseQuindleGenericMessage {
public:
    std::optional<std::string> Name;
    std::string GetName() const override { return Name.value_or(""); }
    QUINDLE_FIELDS_DERIVED(DummyLobbyMessage, BaseQuindleGenericMessage, Name)
};

}  // namespace Harlo::Quindle::Lobby::Core
