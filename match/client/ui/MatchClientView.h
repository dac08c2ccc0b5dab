#pragma once
// What the match overlay, the HUDs and the kill feed read of the running match and ask of it,
// in one place: the real view reads the client's match manager, its teams, its processor, the
// arena and the loading screen; tests install their own. Every answer is safe with no match.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Ruvo::Match {

class Player;

class MatchClientView {
public:
    struct ClientTeam {
        int UIOrder = 0;  // 1 is the local player's team
        int Score = 0;
    };

    virtual ~MatchClientView() = default;

    virtual bool InMatch() const = 0;
    // The environment runs a client (false on the dedicated server).
    virtual bool HasClient() const = 0;
    virtual bool BasicAssetsLoaded() const = 0;
    virtual bool TeamsAssetsLoaded() const = 0;
    // The listener runs at once when the assets are loaded, else once when they first are.
    virtual void WhenBasicAssetsLoaded(std::function<void()> listener) = 0;
    virtual void WhenTeamsAssetsLoaded(std::function<void()> listener) = 0;
    virtual std::string MatchTypeId() const = 0;
    virtual bool IsTeamsMatch() const = 0;
    virtual bool IsRespawnMatch() const = 0;
    virtual bool IsTournament() const = 0;
    virtual bool IsCaptureCoinMatch() const = 0;
    virtual bool IsBaseBustersMatch() const = 0;
    virtual bool IsQuickAndDirtyMatch() const = 0;
    virtual bool IsTerritoryControlMatch() const = 0;
    virtual bool FightingEnabled() const = 0;
    virtual bool IsSpectateMode() const = 0;
    virtual bool ArenaLocksCameraOnX() const = 0;
    virtual bool LoadingScreenVisible() const = 0;

    virtual Player* LocalPlayer() const = 0;
    virtual std::vector<Player*> Players() const = 0;

    virtual int CurrencyRequiredForVictory() const = 0;
    virtual int StructuresPerTeam() const = 0;
    virtual std::optional<ClientTeam> Team(int teamId) const = 0;
    // The client's teams in the teams manager's order.
    virtual std::vector<int> TeamIds() const = 0;

    virtual void ActivateSpectateMode() = 0;
    virtual void ExitSpectateMode() = 0;
    virtual void ManualQuitMatch() = 0;
    // Spectating: the camera learns who died and who killed (0 for none).
    virtual void SpectatePlayerKilled(int deadPlayerId, int killerPlayerId) = 0;

    // The installed view, or the one over the real match.
    static MatchClientView& Current();
    static void Install(MatchClientView* view);
};

}  // namespace Ruvo::Match
