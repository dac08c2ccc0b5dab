#pragma once
// The base of the typed state interfaces: a view over one entity's replicated state
// with change callbacks by property name (case-sensitive). Typed getters and setters
// come from the state's table (SchemaTable.h).
#include <string_view>

#include "engine/netcode/NetState.h"

namespace Ruvo::Match::Net {

class StateView {
public:
    using Callback = Engine::Net::NetState::Callback;
    using CallbackId = Engine::Net::NetState::CallbackId;

    explicit StateView(Engine::Net::NetState& state) : _state(&state) {}

    Engine::Net::NetState& State() const { return *_state; }
    // The callback takes no arguments and reads the new value from the state.
    CallbackId AddCallback(std::string_view propertyName, Callback callback) {
        return _state->AddCallback(propertyName, std::move(callback));
    }
    void RemoveCallback(std::string_view propertyName, CallbackId id) { _state->RemoveCallback(propertyName, id); }

protected:
    Engine::Net::NetState* _state;
};

}  // namespace Ruvo::Match::Net
