#pragma once
// TournamentsManager.IsTournamentContext: true while the player is in the tournament part of
// the game. The tournaments subsystem sets it; the application reset clears it.
class TournamentContext {
public:
    static bool IsTournamentContext() { return _isTournamentContext; }
    static void SetTournamentContext(bool value) { _isTournamentContext = value; }

private:
    static inline bool _isTournamentContext = false;
};
