/*
 * Feeds a territory turret's hit points and side to the base display. Initialized() remembers the
 * turret's team, and LateUpdate() compares it each frame to choose the bar's look again after a
 * capture.
 */
#include "match/client/hud/TurretHudDisplay.h"

#include "match/arena/territory/TerritoryController.h"
#include "match/client/ui/MatchClientView.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

// No turret reads as 0 hit points, which IsAlive() in turn reports as not alive.
int TurretHudDisplay::Hp() const { return _territoryController.Get() ? _territoryController.Get()->HP() : 0; }
int TurretHudDisplay::HpMax() const { return _territoryController.Get() ? _territoryController.Get()->HPMax() : 0; }

bool TurretHudDisplay::IsFriendly() const {
    MatchClientView& view = MatchClientView::Current();
    const TerritoryController* turret = _territoryController.Get();
    const Player* local = view.LocalPlayer();
    return view.HasClient() && turret && local && turret->TeamId() == local->TeamId();
}

void TurretHudDisplay::Initialized() {
    if (const TerritoryController* turret = _territoryController.Get()) _watchedTeamId = turret->TeamId();
}

void TurretHudDisplay::LateUpdate() {
    // The replicated team changes as it is seen this frame: a capture swaps the bar's look.
    if (const TerritoryController* turret = _territoryController.Get(); turret && _watchedTeamId) {
        // Any change of team counts, even from one opposing team to another, where IsFriendly()
        // stays false.
        if (turret->TeamId() != *_watchedTeamId) {
            _watchedTeamId = turret->TeamId();
            SetCorrectHpBar(IsFriendly());
        }
    }
    BaseHudDisplay::LateUpdate();
}

}  // namespace Ruvo::Match
