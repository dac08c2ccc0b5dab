/*
 * Keeps two values that do not depend on a screen instance: a selection read and written through
 * one preference object, and a running total that matches add to and a single take empties. A
 * reset handler, registered during static initialization, renews both.
 */
#include "meta/tournaments/TournamentInfoScreenState.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/Runtime.h"
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Harlo::PlayerPrefsExtensions::PlayerPrefsString;

// Built on first use, so the accessors and the reset handler share one object whatever the static
// initialization order.
PlayerPrefsString& SelectedMatchTypePref() {
    static PlayerPrefsString pref(TournamentInfoScreenState::SelectedMatchTypeKey, "");
    return pref;
}

// The bool exists only to run the registration at static initialization.
[[maybe_unused]] const bool g_resetTournamentInfoScreenState = [] {
    Engine::Runtime::AddResetHandler("TournamentInfoScreenState", [] {
        // A new run reads the preference afresh; the diamonds belong to the run.
        SelectedMatchTypePref() = PlayerPrefsString(TournamentInfoScreenState::SelectedMatchTypeKey, "");
        TournamentInfoScreenState::TakeAccumulatedDiamonds();
    });
    return true;
}();

}  // namespace

std::string TournamentInfoScreenState::SelectedMatchType() { return SelectedMatchTypePref().Value(); }

void TournamentInfoScreenState::SetSelectedMatchType(const std::string& matchTypeId) {
    SelectedMatchTypePref().SetValue(matchTypeId);
}

void TournamentInfoScreenState::OnTournamentMatchComplete(int diamondsToAdd) {
    // Summed in 64 bits because signed int overflow is undefined; the clamp then saturates, so
    // 2147483647 plus 5 stays 2147483647.
    const int64_t sum = static_cast<int64_t>(_accumulatedDiamonds) + diamondsToAdd;
    _accumulatedDiamonds = static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Reads and zeroes together, so a second call returns 0 until another match adds diamonds.
int TournamentInfoScreenState::TakeAccumulatedDiamonds() { return std::exchange(_accumulatedDiamonds, 0); }

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
