#pragma once
// What a player carries in a match: match currency, the count of buff pickups collected, and
// keys (replicated, written on the authority), and what it drops when hit and when it dies.
#include "engine/core/Object.h"
#include "foundation/game/CallbackList.h"

namespace Ruvo::Match {

class Player;

class PlayerPickupsManager : public Engine::Component {
public:
    static constexpr int DEFAULT_MAX_CURRENCY_PER_PLAYER = 300;
    // Cap of a non-player character's death drop, and of a player's without a configured cap.
    static constexpr int UNCAPPED_DEATH_DROP = 9999;

    Infrastructure::CallbackList<> ClientCurrencyUpdate;

    void Bind(Player& player) { _player = &player; }
    // The entity was attached (called by the entity in behaviour order).
    void EntityAttached();

    int Currency(bool zeroIfDead) const;
    int AuthorityCurrency() const;
    int BuffPickups() const;
    int Keys() const;
    bool HasKeys() const { return Keys() > 0; }
    bool CanCollectPickups() const;
    bool ClientCurrencyOverrideActive() const { return _clientCurrencyOverrideActive; }
    int DamageLeftToTakeToDropCurrency() const { return _damageLeftToTakeToDropCurrency; }

    void Initialize();
    void SetCurrencyEmpty();
    void SetInitialCurrency(int currency);
    void AddCurrency(int amount);
    void AddToBuffPickupsCount(int addon);
    void AuthorityAddKeys(int amount);
    void AuthorityRemoveKey();
    void AuthorityResetKeys();
    void ResolveCurrencyDrop(int damage);
    void ResolvePlayerDied(Player* killer);
    void CreateCurrencyAroundPlayer(int currencyAmount, Player* currencyCollector);
    void ClientActivateCurrencyOverride(int initialValue, int maxValue);
    void ClientAddOverrideCurrency(int value);

    void Update() override;

private:
    void ResetDamageCounter();
    void DropCollectedCurrencyOnDeath(Player* collector);
    void DropFixedCurrencyOnDeath(Player* collector);
    void DropBuffPickupsOnDeath(Player* collector);
    void DropKeysOnDeath();
    int MaxPerPlayer() const;

    Player* _player = nullptr;
    int _damageLeftToTakeToDropCurrency = 0;
    int _pendingCurrency = 0;
    int _pendingKeys = 0;
    bool _clientCurrencyOverrideActive = false;
    int _clientCurrencyValue = 0;
    int _clientCurrencyMaxValue = 0;
};

}  // namespace Ruvo::Match
