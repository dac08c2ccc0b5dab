/*
 * Runs the super-shot bar on the authority through a chain of one-second timers. Initialize starts
 * the chain for characters with a refill rate, and each RefillTick adds its share and schedules
 * the next. Bonuses and resets write the same bar through the player between ticks.
 */
#include "match/players/PlayerSuperShotChargeManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {
// The manager is a raw pointer that may be gone after the wait; the weak reference is tested
// before it is touched.
Engine::Routine NextTickAfterOneSecond(std::weak_ptr<bool> alive, PlayerSuperShotChargeManager* manager) {
    co_await Engine::WaitForSeconds{1.0f};
    if (!alive.expired()) manager->RefillTick();
}
}  // namespace

PlayerSuperShotChargeManager::~PlayerSuperShotChargeManager() = default;

void PlayerSuperShotChargeManager::Initialize(Player& player) {
    _player = &player;
    if (!MatchService::EnvironmentHasAuthority()) return;
    // A zero rate starts no chain. The test for character data also covers RefillTick, which reads
    // it unchecked.
    if (player.RuvanData() && player.RuvanData()->SuperChargeAddonPerSec() != 0.0f) ScheduleTick();
}

void PlayerSuperShotChargeManager::ScheduleTick() { Engine::Routines::Start(NextTickAfterOneSecond(_alive, this)); }

void PlayerSuperShotChargeManager::RefillTick() {
    IMatchManager* manager = MatchService::Manager();
    if (MatchService::IsInMatch() && MatchRules::MatchFightingEnabled() && _player && _player->IsAlive()) {
        Net::IPlayer state = _player->State();
        // From the integer bar every tick, so a fractional rate rounds up at each tick.
        const float next = std::min(100.0f, static_cast<float>(state.GetSuperShotChargeBar()) +
                                                 _player->RuvanData()->SuperChargeAddonPerSec());
        // With a rate of 2.5 a bar at 40 goes to 42.5 and is stored as 43, then 45.5 becomes 46.
        // The cap is applied before rounding, so the result stays at 100 at most.
        _player->AuthoritySetSupershotChargeBar(static_cast<int>(std::ceil(next)));
    }
    // Death or paused fighting skips the refill but keeps the chain going; leaving the match or
    // its end stops it.
    if (MatchService::IsInMatch() && manager && !manager->MatchEnded()) ScheduleTick();
}

bool PlayerSuperShotChargeManager::IsSuperChargebarFull() const {
    return _player && _player->IsAttached() && _player->State().GetSuperShotChargeBar() == FULL_CHARGE_BAR_VALUE;
}

// Capped at the top only: 95 plus a bonus of 10 gives 100.
void PlayerSuperShotChargeManager::AuthorityFillSuperShotChargeBar(int chargeBonus) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("FillSuperShotChargeBar called by client, but why?");
        return;
    }
    _player->AuthoritySetSupershotChargeBar(
        std::min(FULL_CHARGE_BAR_VALUE, _player->State().GetSuperShotChargeBar() + chargeBonus));
}

void PlayerSuperShotChargeManager::AuthorityResetSuperShotChargeBar() {
    if (MatchService::EnvironmentHasAuthority() && _player) _player->AuthoritySetSupershotChargeBar(0);
}

}  // namespace Ruvo::Match
