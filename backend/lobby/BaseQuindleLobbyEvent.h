#pragma once
// The base of the named lobby events: each type sets its event name in its constructor (the
// name is not part of the payload), declares its payload fields and handles itself once.
#include <string>
#include <utility>

namespace Harlo::Quindle::Lobby {

class BaseQuindleLobbyEvent {
public:
    virtual ~BaseQuindleLobbyEvent() = default;
    const std::string& GetName() const { return _name; }
    virtual void Handle() = 0;

protected:
    explicit BaseQuindleLobbyEvent(std::string name) : _name(std::move(name)) {}
    BaseQuindleLobbyEvent(const BaseQuindleLobbyEvent&) = default;
    BaseQuindleLobbyEvent& operator=(const BaseQuindleLobbyEvent&) = default;

private:
    std::string _name;
};

}  // namespace Harlo::Quindle::Lobby
