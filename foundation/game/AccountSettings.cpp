/*
 * Holds the single settings object, built at first access and freed by a reset that is registered
 * with the runtime during static initialization.
 */
#include "foundation/game/AccountSettings.h"

#include "engine/core/Runtime.h"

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

namespace {
// Process-wide state that starts again with every runtime.
[[maybe_unused]] const bool g_resetRegisteredAccountSettings = [] {
    Engine::Runtime::AddResetHandler("AccountSettings", [] { AccountSettings::ResetForTests(); });
    return true;
}();
}  // namespace

// References handed out earlier by the accessors dangle after this, so callers must fetch them
// again.
void AccountSettings::ResetForTests() { Slot().reset(); }

}  // namespace Ruvo::Settings
