#pragma once
// Told through ListenerUtils when a generic lobby message of type T arrives.
namespace Harlo::Quindle::Lobby {

template <class T>
class IQuindleMessageHandler {
public:
    virtual ~IQuindleMessageHandler() = default;
    virtual void OnQuindleMessage(const T& message) = 0;
};

}  // namespace Harlo::Quindle::Lobby
