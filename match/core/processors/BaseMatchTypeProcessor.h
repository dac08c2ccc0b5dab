#pragma once
// The rules object of one match type: exactly one lives during a match, a child of the match
// manager's object, made from the processor template its match type names. It decides on the
// authority when the match ends and who wins, creates the arena managers its match type needs,
// places players through the spawn point distributor, gives the end flow each player's rewards
// and does its match type's client set-up. The base holds the attach sequence, the per-frame
// dispatch, the idle speed-up of a dedicated server without humans, the storm's delayed
// creation, the settings derived once from the configuration, the arena bookkeeping and the two
// end entry points. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/arena/IArenaManagers.h"
#include "contracts/match/IMatchManager.h"
#include "contracts/match/SpawnPointWorldData.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "match/core/AuthorityMatchPlayerManager.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/processors/ProcessorSettings.h"

namespace Ruvo::Data {
class MatchTypeData;
}

namespace Ruvo::Match {

class AbstractMatchConfig;
class IArena;
class MatchManager;
class SpawnPointsDistributer;

class BaseMatchTypeProcessor : public Engine::Component, public IMatchTypeProcessor {
public:
    static constexpr float DELAY_BEFORE_CREATING_STORM = 0.5f;
    static constexpr float INCREASE_SERVER_SPEED_CHECK_COOLDOWN = 1.0f;
    static constexpr float INCREASE_SERVER_SPEED_START_DELAY = 10.0f;

    BaseMatchTypeProcessor();
    ~BaseMatchTypeProcessor() override;

    // ---- the operations of every match type
    virtual void AuthorityAttached(MatchManager& matchManager) = 0;
    virtual void ClientAttached(MatchManager& matchManager);
    virtual void AuthorityUpdate() = 0;
    virtual void ClientUpdate() {}
    virtual IPickupsManager* PickupsManager() { return _pickupsManager; }
    virtual IArenaCratesManager* ArenaCratesManager() { return nullptr; }
    virtual IMatchEnvironmentEventsManager* MatchEnvironmentEventsManager() { return nullptr; }
    virtual ITerritoryControlManager* TerritoryControlManager() { return nullptr; }
    virtual INPCsManager* NPCsManager() { return nullptr; }
    virtual IArenaDoorsManager* DoorsManager() { return nullptr; }
    virtual void FailsafeTimeout() = 0;
    virtual void ClientControlOfEntityGained() {}
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player) override;
    bool AllClientAssetsLoaded() const override { return _allClientAssetsLoaded; }
    virtual PlayerEconomyRewards AuthorityPlayerEconomyRewardsForEndMatchFlow(const MatchPlayerData& player) = 0;
    virtual void DestructibleDestroyed(int destructibleType, const glm::vec3& position);

    // ---- IMatchTypeProcessor
    bool IsProcessorReady() const override { return _isReady; }
    bool IsArenaReady() const override;
    float RespawnCooldown() const override;
    bool AuthorityMatchEndedOrAutoCollecting() const override {
        return _authorityMatchEnded || _authorityAutoCollectCurrencyActive;
    }

    // ---- properties
    IArena* Arena() const { return _arena; }
    Engine::GameObject* ArenaObject() const { return _arenaObject; }
    const ::Ruvo::Data::MatchTypeData* MatchTypeData() const;
    const AbstractMatchConfig* MatchConfig() const;
    std::string MatchId() const;
    bool IsReady() const { return _isReady; }
    bool AuthorityMatchEnded() const { return _authorityMatchEnded; }
    bool AuthorityAutoCollectCurrencyActive() const { return _authorityAutoCollectCurrencyActive; }
    bool AllAuthorityAssetsLoaded() const;
    SpawnPointsDistributer* SpawnDistributer() const { return _spawnPointsDistributer.get(); }
    MatchManager* Manager() const;

    // ---- arena
    void NotifyArenaCreated(Engine::GameObject& arenaObj);
    void ReturnObjectsToPool();
    // Builds the arena at once and hands it over (NotifyArenaCreated) once `handOverAfter` has
    // resolved. The promise resolves once the arena is built; a failure is logged and resolves
    // it too.
    Engine::Promise<void> AuthorityLoadMatchAssets(Engine::Promise<void> handOverAfter = Engine::Promise<void>::Resolved());

    // ---- end entry points
    void EndRoyaleMatch(const std::string& reason, bool isTimeout);
    void AutoCollectAllPickupsAfterMatchEnded(const std::string& reason);
    void EndTwoTeamsRespawnMatch(int wonTeamId, const std::string& reason);
    void RequestExitMatch() { _exitMatchRequested = true; }

    // ---- settings (authority; on a client-only process: the error line and none)
    const MatchSettings* AuthorityMatchSettings();
    std::optional<GeneralSettings> GetGeneralSettings();
    std::optional<MatchPlayerSettings> GetPlayerSettings();
    std::optional<StructureSettings> GetStructureSettings();
    std::optional<ProcessorCurrencySettings> GetCurrencySettings();
    std::optional<ProcessorCrateSettings> GetCrateSettings();
    std::optional<ProcessorPickupSettings> GetPickupSettings();
    std::optional<TerritoryControlSettings> GetTerritoryControlSettings();
    Match::ProcessorStormSettings StormSettings() const;
    bool IsSettingsAccessAllowed() const;

    // ---- idle speed-up (dedicated server)
    void AuthorityMatchFightingEnabledCallback();
    bool AuthorityNoHumanPlayersAliveOrConnected() const;

    // ---- engine lifecycle
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Manager templates this processor instantiates, in its creation order (scene values).
    struct ManagerTemplates {
        std::string Pickups, Crates, EnvironmentEvents, NPCs, Doors, TerritoryControl;
    };
    ManagerTemplates Templates;

protected:
    // Instantiates the processor's manager templates in order as children of this object and
    // keeps each manager's interface; a missing template or component is logged and left none.
    void AuthorityAndClientCreateManagers();
    // The shared authority attach: log line, managers, spawn distributor, then `extra`, then ready.
    void SharedAuthorityAttached(const std::string& logLine, const std::function<void()>& extra = {});
    Engine::Routine AllClientAssetsLoadedResolver();
    void InitializeNPCs();
    bool EndRulesBlocked() const;
    // The NPC's own transform (processors with guards); the distributer otherwise.
    SpawnPointWorldData OwnTransformSpawnPoint(IPlayer& player) const;
    void ScheduleSpeedCheck(float delaySeconds, bool confirmStep);

    std::unique_ptr<SpawnPointsDistributer> _spawnPointsDistributer;
    bool _isReady = false;
    bool _authorityMatchEnded = false;
    bool _authorityAutoCollectCurrencyActive = false;
    bool _exitMatchRequested = false;
    bool _allClientAssetsLoaded = false;
    bool _managersCreated = false;
    IArena* _arena = nullptr;
    Engine::GameObject* _arenaObject = nullptr;
    IPickupsManager* _pickupsManager = nullptr;
    IArenaCratesManager* _cratesManager = nullptr;
    IMatchEnvironmentEventsManager* _environmentEventsManager = nullptr;
    INPCsManager* _npcsManager = nullptr;
    IArenaDoorsManager* _doorsManager = nullptr;
    ITerritoryControlManager* _territoryControlManager = nullptr;

private:
    std::optional<MatchSettings> _authorityMatchSettings;
    std::optional<GeneralSettings> _generalSettings;
    std::optional<MatchPlayerSettings> _playerSettings;
    std::optional<StructureSettings> _teamBaseSettings;
    std::optional<ProcessorCurrencySettings> _currencySettings;
    std::optional<ProcessorCrateSettings> _crateSettings;
    std::optional<ProcessorPickupSettings> _pickupSettings;
    std::optional<TerritoryControlSettings> _territoryControlSettings;
    bool _subscribedFightingEnabled = false;
    Engine::CallbackId _fightingEnabledSubscription = 0;
    bool _attached = false;
};

}  // namespace Ruvo::Match
