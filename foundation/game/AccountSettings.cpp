#include "foundation/game/AccountSettings.h"

namespace Ruvo::Settings {

std::unique_ptr<AccountSettings::State>& AccountSettings::Slot() {
    static std::unique_ptr<State> state;
    return state;
}

AccountSettings::State& AccountSettings::Get() {
    auto& state = Slot();
    if (!state) state = std::make_unique<State>();
    return *state;
}

void AccountSettings::ResetForTests() { Slot().reset(); }

}  // namespace Ruvo::Settings
