/*
 * Keeps a player's currency, buff pickups and keys in the replicated state and decides what falls
 * to the ground on damage and on death. Amounts granted before the entity is attached wait in
 * pending fields: currency is paid in by EntityAttached, keys by Update. ResolveCurrencyDrop
 * carries a damage counter from hit to hit, and ResolvePlayerDied picks who collects before
 * running the separate death drops. Clients can put a local override over the currency they read,
 * which leaves the replicated value untouched.
 */
#include "match/players/PlayerPickupsManager.h"

#include <algorithm>

#include "contracts/arena/IPickupsManager.h"
#include "contracts/arena/IPlayerTeleportManager.h"
#include "engine/core/Log.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchTypeData.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerPositionManager.h"

namespace Ruvo::Match {

namespace {
void Drop(IPickupsManager::PlayerDrop kind, int amount, const glm::vec3& at, Player* collector) {
    // Callers may pass a zero amount, and a match without a pickups manager creates no drop.
    if (amount <= 0) return;
    if (IPickupsManager* pickups = MatchRules::PickupsManager()) pickups->AuthorityCreatePlayerDrop(kind, amount, at, collector);
}
}  // namespace

void PlayerPickupsManager::EntityAttached() {
    if (MatchService::EnvironmentHasClient()) {
        _player->State().AddCallback("Currency", [this] {
            // While the override is active the displayed value doesn't follow the state, so
            // replicated changes stay silent.
            if (!_clientCurrencyOverrideActive) ClientCurrencyUpdate.Invoke();
        });
    }
    if (MatchService::EnvironmentHasAuthority()) {
        // The damage counter needs its starting threshold before the first hit is resolved.
        ResetDamageCounter();
        if (_pendingCurrency > 0) {
            AddCurrency(_pendingCurrency);
            _pendingCurrency = 0;
        }
    }
}

// The checks go in order: a detached entity has no state to read and gives 0, a dead player gives
// 0 on request, and only then does a client's override win over the replicated value.
int PlayerPickupsManager::Currency(bool zeroIfDead) const {
    if (!_player->IsAttached()) return 0;
    if (zeroIfDead && !_player->IsAlive()) return 0;
    if (MatchService::EnvironmentHasClient() && _clientCurrencyOverrideActive) return _clientCurrencyValue;
    return _player->State().GetCurrency();
}

// Skips the override and the alive check, so it gives the real stored amount.
int PlayerPickupsManager::AuthorityCurrency() const { return _player->State().GetCurrency(); }
int PlayerPickupsManager::BuffPickups() const { return _player->IsAlive() ? _player->State().GetBuffPickups() : 0; }
int PlayerPickupsManager::Keys() const { return _player->State().GetKeys(); }
bool PlayerPickupsManager::CanCollectPickups() const { return !_player->IsNPC(); }

int PlayerPickupsManager::MaxPerPlayer() const {
    IPickupsManager* pickups = MatchRules::PickupsManager();
    return pickups ? pickups->MaxPerPlayer() : DEFAULT_MAX_CURRENCY_PER_PLAYER;
}

void PlayerPickupsManager::Initialize() { _player->State().SetBuffPickups(0); }
void PlayerPickupsManager::SetCurrencyEmpty() { _player->State().SetCurrency(0); }

void PlayerPickupsManager::SetInitialCurrency(int currency) {
    if (_player->IsAttached())
        AddCurrency(currency);
    else
        _pendingCurrency = currency;
}

void PlayerPickupsManager::AddCurrency(int amount) {
    Net::IPlayer state = _player->State();
    // Only the upper end is limited. The drops call this with negative amounts no larger than the
    // currency held, which keeps the result at 0 or more.
    state.SetCurrency(std::min(MaxPerPlayer(), state.GetCurrency() + amount));
}

void PlayerPickupsManager::AddToBuffPickupsCount(int addon) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("AddToBuffPickupsCount called by client, but why?");
        return;
    }
    Net::IPlayer state = _player->State();
    state.SetBuffPickups(state.GetBuffPickups() + addon);
}

void PlayerPickupsManager::AuthorityAddKeys(int amount) {
    if (MatchService::EnvironmentIsClientOnly()) return;
    if (!_player->IsAttached()) {
        // Retried each frame until the entity is attached.
        _pendingKeys += amount;
        return;
    }
    Net::IPlayer state = _player->State();
    state.SetKeys(state.GetKeys() + amount);
}

void PlayerPickupsManager::AuthorityRemoveKey() {
    if (MatchService::EnvironmentIsClientOnly()) return;
    Net::IPlayer state = _player->State();
    state.SetKeys(state.GetKeys() - 1);
}

void PlayerPickupsManager::AuthorityResetKeys() { _player->State().SetKeys(0); }

void PlayerPickupsManager::Update() {
    if (_pendingKeys > 0 && _player && _player->IsAttached()) {
        const int keys = _pendingKeys;
        // Cleared before the call, because AuthorityAddKeys adds to this same field when the
        // entity isn't attached; clearing afterwards would lose those keys.
        _pendingKeys = 0;
        AuthorityAddKeys(keys);
    }
}

// NPCs and players have separate thresholds. Without match type data the counter keeps its value.
void PlayerPickupsManager::ResetDamageCounter() {
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    if (!type) return;
    _damageLeftToTakeToDropCurrency =
        _player->IsNPC() ? type->NPCsDamageTakenRequiredToDropCurrency() : type->PlayersDamageTakenRequiredToDropCurrency();
}

// Pays out one coin each time the counter is used up and keeps the rest for the next hit. With a
// threshold of 100, a fresh counter and 5 currency, 250 damage drops 2 coins and leaves 50 on the
// counter, so the next 50 damage drops a third.
void PlayerPickupsManager::ResolveCurrencyDrop(int damage) {
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    if (!type) return;
    const bool drops = _player->IsNPC() ? type->NPCsDropCurrencyWhenTakingDamage() : type->PlayersDropCurrencyWhenTakingDamage();
    const int currency = _player->State().GetCurrency();
    if (!drops || currency == 0) return;
    int coins = 0;
    if (damage > 0) {
        // The bound on currency also ends the loop when the threshold is 0, where damage would
        // never run out.
        while (coins < currency) {
            if (damage < _damageLeftToTakeToDropCurrency) {
                _damageLeftToTakeToDropCurrency -= damage;
                break;
            }
            damage -= _damageLeftToTakeToDropCurrency;
            ResetDamageCounter();
            ++coins;
            if (damage <= 0) break;
        }
    }
    if (coins > 0) {
        Drop(IPickupsManager::PlayerDrop::DefaultCurrencyCoins, coins,
             _player->PositionManager() ? _player->PositionManager()->ClientAndAuthorityLastPositionInArena
                                        : _player->Position(),
             nullptr);
    }
    AddCurrency(-coins);
    // A player left with nothing starts again from a full threshold, so earlier damage doesn't
    // count against currency picked up later.
    if (_player->State().GetCurrency() == 0) ResetDamageCounter();
}

// An NPC killer never collects. A player killer gets the currency directly only if the match type
// says so, and the buff pickups only when the surface the killer stands on has a teleport
// connection to another one. With no collector the drops are created with null, as keys always
// are.
void PlayerPickupsManager::ResolvePlayerDied(Player* killer) {
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    Player* currencyCollector =
        killer && !killer->IsNPC() && type && type->KillerAutoCollectsKilledCurrency() ? killer : nullptr;
    Player* buffCollector = nullptr;
    if (killer && !killer->IsNPC()) {
        IPlayerTeleportManager* teleports = MatchRules::PlayerTeleportManager();
        if (teleports && teleports->HasTeleportConnectionToAnotherSurface(killer->AuthorityCurrentSurfaceArea()))
            buffCollector = killer;
    }
    DropCollectedCurrencyOnDeath(currencyCollector);
    DropFixedCurrencyOnDeath(currencyCollector);
    DropBuffPickupsOnDeath(buffCollector);
    DropKeysOnDeath();
}

void PlayerPickupsManager::DropCollectedCurrencyOnDeath(Player* collector) {
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    const int currency = _player->State().GetCurrency();
    if (currency <= 0) return;
    if (!_player->IsNPC() && type && type->PlayersDropBackendCurrencyOnDeath()) return;
    IPickupsManager* pickups = MatchRules::PickupsManager();
    const int configured = pickups ? pickups->MaxToDropWhenKilled() : 0;
    // A configured limit below 1 means no limit, and NPCs ignore it. With a limit of 5, a player
    // holding 12 drops 5 and keeps 7; in a base busters match the team total falls by the same 5.
    const int cap = _player->IsNPC() || configured < 1 ? UNCAPPED_DEATH_DROP : configured;
    const int total = std::min(cap, currency);
    CreateCurrencyAroundPlayer(total, collector);
    if (!_player->IsNPC()) {
        IMatchManagerPlayers* manager = MatchRules::Manager();
        if (manager && MatchRules::IsBaseBustersMatch()) manager->AddTeamCurrency(_player->TeamId(), -total);
    }
    AddCurrency(-total);
}

// This amount comes on top of the collected currency and isn't taken from the player's own, so
// even a player with none drops it. NPCs are left out.
void PlayerPickupsManager::DropFixedCurrencyOnDeath(Player* collector) {
    IPickupsManager* pickups = MatchRules::PickupsManager();
    if (!pickups || pickups->FixedDropWhenKilled() == 0 || _player->IsNPC()) return;
    CreateCurrencyAroundPlayer(pickups->FixedDropWhenKilled(), collector);
}

void PlayerPickupsManager::DropBuffPickupsOnDeath(Player* collector) {
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    if (!type) return;
    // The match type maps the number of buff pickups held to the number dropped, so the two may
    // differ; the held count isn't changed here.
    const int n = type->GetPlayerPickupDropOnDeath(_player->State().GetBuffPickups());
    if (n == 0) return;
    const glm::vec3 at = _player->PositionManager() ? _player->PositionManager()->ClientAndAuthorityLastPositionInArena
                                                    : _player->Position();
    Drop(IPickupsManager::PlayerDrop::HpAndDamage1, n, at, collector);
}

void PlayerPickupsManager::DropKeysOnDeath() {
    const int keys = _player->State().GetKeys();
    if (keys == 0) return;
    const glm::vec3 at = _player->PositionManager() ? _player->PositionManager()->ClientAndAuthorityLastPositionInArena
                                                    : _player->Position();
    Drop(IPickupsManager::PlayerDrop::Key1, keys, at, nullptr);
    // Cleared after the drop, so a second call finds no keys to drop again.
    _player->State().SetKeys(0);
}

void PlayerPickupsManager::CreateCurrencyAroundPlayer(int currencyAmount, Player* currencyCollector) {
    if (currencyAmount == 0) return;
    const glm::vec3 at = _player->PositionManager() ? _player->PositionManager()->ClientAndAuthorityLastPositionInArena
                                                    : _player->Position();
    Drop(IPickupsManager::PlayerDrop::CurrencyTotal, currencyAmount, at, currencyCollector);
}

// From here Currency returns the local value on clients, except for its zero cases, and listeners
// are told at once so that the display switches over.
void PlayerPickupsManager::ClientActivateCurrencyOverride(int initialValue, int maxValue) {
    _clientCurrencyOverrideActive = true;
    _clientCurrencyValue = initialValue;
    _clientCurrencyMaxValue = maxValue;
    ClientCurrencyUpdate.Invoke();
}

void PlayerPickupsManager::ClientAddOverrideCurrency(int value) {
    // Stops at the maximum given at activation: 8 plus 5 with a maximum of 10 shows 10.
    _clientCurrencyValue = std::min(_clientCurrencyMaxValue, _clientCurrencyValue + value);
    ClientCurrencyUpdate.Invoke();
}

}  // namespace Ruvo::Match
