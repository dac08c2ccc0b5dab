#pragma once
// The tournament information screen's class-wide state, which outlives the screen: the
// mission (match type) selected there, kept in the preference "LastTournamentSelectedMatchTypeId"
// and shared by every tournament, and the diamonds of finished tournament matches that the
// screen has yet to show flying in. The score screen of a tournament match reads the selection
// for its next-match button and adds the match's diamonds. Main thread only.
#include <string>

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentInfoScreenState {
public:
    static constexpr const char* SelectedMatchTypeKey = "LastTournamentSelectedMatchTypeId";

    // "" until a mission was selected.
    static std::string SelectedMatchType();
    static void SetSelectedMatchType(const std::string& matchTypeId);

    // A finished tournament match's diamonds (collected, for kills and for the place).
    static void OnTournamentMatchComplete(int diamondsToAdd);
    static int AccumulatedDiamonds() { return _accumulatedDiamonds; }
    // The diamonds not yet shown, now forgotten.
    static int TakeAccumulatedDiamonds();

private:
    static inline int _accumulatedDiamonds = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
