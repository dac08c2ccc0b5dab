/*
 * Carries a match from attach to end for whichever match type derives from it. Start branches on
 * the process's role: the authority side builds managers and spawn points, the client side waits
 * for assets, and each marks the processor ready once its set-up is done. Update then drives the
 * same two sides every frame. Settings are read from the configuration on first use and cached,
 * and the first read also sets the match speed. The end methods raise a flag that blocks further
 * end rules and pass an end flow to the match manager. On a dedicated server a self-rescheduling
 * timer speeds the match up once no human is left.
 */
#include "match/core/processors/BaseMatchTypeProcessor.h"

#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/arena/IArena.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/AuthorityMatchFlow.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/SpawnPointsDistributer.h"

namespace Ruvo::Match {

using Engine::Log;
using Pemrik::TWeener::TweenUtils;

// Constructor and destructor are defined here because the header only forward-declares
// SpawnPointsDistributer, and the unique_ptr that holds it needs the complete type to delete it.
BaseMatchTypeProcessor::BaseMatchTypeProcessor() = default;
BaseMatchTypeProcessor::~BaseMatchTypeProcessor() = default;

MatchManager* BaseMatchTypeProcessor::Manager() const { return MatchManager::Current(); }

const ::Ruvo::Data::MatchTypeData* BaseMatchTypeProcessor::MatchTypeData() const {
    auto* manager = Manager();
    return manager ? manager->MatchTypeData() : nullptr;
}

const AbstractMatchConfig* BaseMatchTypeProcessor::MatchConfig() const {
    auto* manager = Manager();
    return manager ? manager->GeneralMatchConfig() : nullptr;
}

std::string BaseMatchTypeProcessor::MatchId() const {
    const auto* type = MatchTypeData();
    return type ? type->ID() : std::string();
}

// Needs both the arena component and its own initialisation, so it stays false between
// NotifyArenaCreated and the end of the arena's set-up.
bool BaseMatchTypeProcessor::IsArenaReady() const { return _arena && _arena->Initialized(); }

// Const to callers, yet GetPlayerSettings fills the caches, hence the cast. A process without
// authority gets 0 before the settings are touched, which also avoids the error line in
// IsSettingsAccessAllowed.
float BaseMatchTypeProcessor::RespawnCooldown() const {
    auto* self = const_cast<BaseMatchTypeProcessor*>(this);
    if (!MatchService::EnvironmentHasAuthority()) return 0.0f;
    auto settings = self->GetPlayerSettings();
    return settings ? settings->RespawnCooldown : 0.0f;
}

bool BaseMatchTypeProcessor::AllAuthorityAssetsLoaded() const {
    return _arena && _spawnPointsDistributer && _spawnPointsDistributer->IsReady();
}

// Falls back to the default point until SharedAuthorityAttached has made the distributer, so on a
// client-only process that uses the base set-up it is the default too.
SpawnPointWorldData BaseMatchTypeProcessor::GetPlayerSpawnPoint(IPlayer& player) {
    if (!_spawnPointsDistributer) return SpawnPointsDistributer::DefaultSpawnPointWorldData;
    return _spawnPointsDistributer->GetPlayerSpawnPoint(player);
}

SpawnPointWorldData BaseMatchTypeProcessor::OwnTransformSpawnPoint(IPlayer& player) const {
    if (player.IsNPC()) {
        Engine::Transform& t = player.SceneObject().GetTransform();
        return SpawnPointWorldData{t.Position(), t.Rotation()};
    }
    // The qualified name calls the base version directly. A derived class can therefore use this
    // method inside its own GetPlayerSpawnPoint without calling itself again.
    return const_cast<BaseMatchTypeProcessor*>(this)->BaseMatchTypeProcessor::GetPlayerSpawnPoint(player);
}

// Does nothing by default; match types that react to destroyed objects override it.
void BaseMatchTypeProcessor::DestructibleDestroyed(int, const glm::vec3&) {}

// ---- lifecycle

void BaseMatchTypeProcessor::Start() {
    // Makes a second Start harmless, so subscriptions, managers and the storm timer are set up
    // once.
    if (_attached) return;
    _attached = true;
    if (!MatchService::IsInMatch()) {
        Log::Warning(TypeName() + ": MatchProcessor attached but match is not in progress!");
        return;
    }
    MatchManager* manager = Manager();
    if (!manager) return;
    // Only a dedicated server listens here, because the callback leads to the idle speed-up. A
    // process that also hosts a client does not subscribe.
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        _fightingEnabledSubscription =
            manager->OnAuthorityMatchFightingEnabled.Add([this] { AuthorityMatchFightingEnabledCallback(); });
        _subscribedFightingEnabled = true;
    }
    if (MatchService::EnvironmentHasAuthority()) {
        AuthorityAttached(*manager);
        const auto* config = MatchConfig();
        // The events manager is looked up when the timer fires, not now. The base getter returns
        // null even if a manager was made from the template, so a match type with a storm has to
        // override it.
        if (config && config->HasStorm(MatchId())) {
            TweenUtils::Timer(DELAY_BEFORE_CREATING_STORM, this).Done([this] {
                if (auto* events = MatchEnvironmentEventsManager())
                    events->CreateStorm();
                else
                    Log::Error(TypeName() + ": no match environment events manager to create the storm");
            });
        }
    }
    // The client side comes second: in a process with both roles the authority has by then created
    // the managers, and ClientAttached creates them only when it is client-only.
    if (MatchService::EnvironmentHasClient()) ClientAttached(*manager);
}

void BaseMatchTypeProcessor::Update() {
    if (!MatchService::IsInMatch()) return;
    // With both roles in one process the authority moves first, so the client update sees this
    // frame's state.
    if (MatchService::EnvironmentHasAuthority()) AuthorityUpdate();
    if (MatchService::EnvironmentHasClient()) ClientUpdate();
}

void BaseMatchTypeProcessor::OnDestroy() {
    // The callback captures this object, so it must be gone from the manager's list before the
    // object is. The flag limits the removal to a processor that did subscribe.
    if (_subscribedFightingEnabled) {
        if (auto* manager = Manager()) manager->OnAuthorityMatchFightingEnabled.Remove(_fightingEnabledSubscription);
        _subscribedFightingEnabled = false;
    }
    ReturnObjectsToPool();
}

// Ready here does not mean loaded: the resolver keeps running and raises _allClientAssetsLoaded
// later, when processor and arena are both ready.
void BaseMatchTypeProcessor::ClientAttached(MatchManager&) {
    StartRoutine(AllClientAssetsLoadedResolver());
    if (MatchService::EnvironmentIsClientOnly()) AuthorityAndClientCreateManagers();
    _isReady = true;
}

Engine::Routine BaseMatchTypeProcessor::AllClientAssetsLoadedResolver() {
    while (!_allClientAssetsLoaded) {
        if (MatchService::AreProcessorAndArenaReady()) {
            _allClientAssetsLoaded = true;
            break;
        }
        co_await Engine::NextFrame{};
    }
}

void BaseMatchTypeProcessor::AuthorityAndClientCreateManagers() {
    // Both attach paths can lead here; the flag keeps the second call from making a second set of
    // managers.
    if (_managersCreated) return;
    _managersCreated = true;
    // The slot's own type decides which interface is looked up on the new object, so one lambda
    // serves all six managers. An empty template name means the match type does without that
    // manager and is not logged.
    auto make = [this](const std::string& templateName, auto*& slot) {
        if (templateName.empty()) return;
        using Interface = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        if (!Engine::SceneManager::HasTemplate(templateName)) {
            Log::Error(TypeName() + ": no manager template \"" + templateName + "\"");
            return;
        }
        Engine::GameObject* object = Engine::SceneManager::Instantiate(templateName, &GetGameObject());
        Interface* manager = object ? object->GetComponent<Interface>() : nullptr;
        if (!manager) Log::Error(TypeName() + ": template \"" + templateName + "\" holds no such manager");
        slot = manager;
    };
    make(Templates.Pickups, _pickupsManager);
    make(Templates.Crates, _cratesManager);
    make(Templates.EnvironmentEvents, _environmentEventsManager);
    make(Templates.NPCs, _npcsManager);
    make(Templates.Doors, _doorsManager);
    make(Templates.TerritoryControl, _territoryControlManager);
}

// Order matters: `extra` may rely on the managers and the distributer, and _isReady is raised last
// because ClientPlayerControlAssignment waits for it before it calls into the processor.
void BaseMatchTypeProcessor::SharedAuthorityAttached(const std::string& logLine, const std::function<void()>& extra) {
    if (!logLine.empty()) Log::Info(logLine);
    AuthorityAndClientCreateManagers();
    _spawnPointsDistributer = std::make_unique<SpawnPointsDistributer>();
    _spawnPointsDistributer->Initialize();
    if (extra) extra();
    _isReady = true;
}

void BaseMatchTypeProcessor::InitializeNPCs() {
    if (!_npcsManager) return;
    const MatchSettings* settings = AuthorityMatchSettings();
    // Without settings the NPCs are still initialised, with no currency to carry.
    _npcsManager->Initialize(settings ? settings->total_currency_in_npcs : 0);
}

// End checks must hold off once the match is decided, while no manager exists and until fighting
// is enabled.
bool BaseMatchTypeProcessor::EndRulesBlocked() const {
    auto* manager = Manager();
    return _authorityMatchEnded || !manager || !manager->MatchFightingEnabled;
}

// ---- arena

void BaseMatchTypeProcessor::NotifyArenaCreated(Engine::GameObject& arenaObj) {
    Log::Info("Arena created");
    _arenaObject = &arenaObj;
    _arena = arenaObj.GetComponent<IArena>();
    if (!_arena) Log::Error(TypeName() + ": the arena object has no arena component");
    ArenaMatchHooks::InitializeDestructibles(arenaObj);
    // The arena survives scene loads, so nothing but an explicit destroy takes it away;
    // ReturnObjectsToPool does that from OnDestroy.
    Engine::SceneManager::DontDestroyOnLoad(&arenaObj);
}

// Destroys the arena object rather than keeping it for reuse. Both pointers are cleared, so a
// repeated call does nothing and IsArenaReady turns false.
void BaseMatchTypeProcessor::ReturnObjectsToPool() {
    if (_arenaObject) Engine::Destroy(_arenaObject);
    _arenaObject = nullptr;
    _arena = nullptr;
}

Engine::Promise<void> BaseMatchTypeProcessor::AuthorityLoadMatchAssets(Engine::Promise<void> handOverAfter) {
    auto* manager = Manager();
    const int seed = manager ? manager->CurrentArenaLayoutSeed() : 0;
    const bool tournament = manager && manager->IsTournament();
    // Failure can come in two ways: a rejected promise, handled by Catch, or an exception thrown
    // before there is a promise, handled below.
    try {
        MatchAssetsAuthoritySetupFlow flow(seed, tournament);
        flow.HandOverAfter = std::move(handOverAfter);
        return flow.Execute().Catch([](const Engine::Error& error) {
            Log::Error("Authority match assets set-up failed: " + Engine::ErrorMessage(error));
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("Authority match assets set-up failed: ") + e.what());
        return Engine::Promise<void>::Resolved();
    }
}

// ---- ends

void BaseMatchTypeProcessor::EndRoyaleMatch(const std::string& reason, bool isTimeout) {
    // Set before any collecting starts, so EndRulesBlocked stops the end rules from firing again
    // while the collection timer still runs.
    _authorityMatchEnded = true;
    const auto* type = MatchTypeData();
    // A timeout skips the collection and ends the match at once, even if the match type asks for
    // it.
    if (!isTimeout && type && type->WinnerAutoCollectAllCurrencyWhenMatchEnded()) {
        AutoCollectAllPickupsAfterMatchEnded(reason);
        return;
    }
    if (auto* manager = Manager()) manager->AuthorityEndMatch(std::make_shared<BaseEndRoyaleMatchFlow>(reason));
}

void BaseMatchTypeProcessor::AutoCollectAllPickupsAfterMatchEnded(const std::string& reason) {
    _authorityAutoCollectCurrencyActive = true;
    auto* manager = Manager();
    // The first living player counts as the winner; it can be null, and that null is passed on to
    // the pickups manager.
    IPlayer* winner = manager && manager->PlayerEntitiesManager() ? manager->PlayerEntitiesManager()->GetFirstAlivePlayer()
                                                                   : nullptr;
    if (auto* pickups = PickupsManager()) pickups->CollectAllCurrencyPickupsByPlayer(winner);
    const auto* type = MatchTypeData();
    // Leaves time for the collection before the end flow starts. The manager is fetched again
    // inside the callback because it may be gone by then.
    TweenUtils::Timer(type ? type->WinnerAutoCollectionTime() : 0.0f, this).Done([this, reason] {
        if (auto* m = Manager()) m->AuthorityEndMatch(std::make_shared<BaseEndRoyaleMatchFlow>(reason));
    });
}

// Has no collection step: the winning team is already known and goes straight into the end flow.
void BaseMatchTypeProcessor::EndTwoTeamsRespawnMatch(int wonTeamId, const std::string& reason) {
    _authorityMatchEnded = true;
    if (auto* manager = Manager())
        manager->AuthorityEndMatch(std::make_shared<BaseEndRespawnTwoTeamMatchFlow>(reason, wonTeamId));
}

// ---- settings

bool BaseMatchTypeProcessor::IsSettingsAccessAllowed() const {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("Called by client, but why?");
        return false;
    }
    return true;
}

// Reads the configuration on the first successful call and caches it. A missing configuration is
// not cached, so a later call tries again. The returned pointer refers to the cached member and is
// valid no longer than this processor.
const MatchSettings* BaseMatchTypeProcessor::AuthorityMatchSettings() {
    if (!_authorityMatchSettings) {
        const auto* config = MatchConfig();
        if (!config) return nullptr;
        auto* manager = Manager();
        _authorityMatchSettings = config->GetMatchSettings(MatchId(), manager && manager->IsTournament());
        // The first read also sets the match speed. As it happens once per processor, later
        // settings reads do not overwrite the idle speed-up.
        MatchUtils::AuthoritySetMatchSpeedMultiplier(_authorityMatchSettings->default_speed_multiplier);
    }
    return &*_authorityMatchSettings;
}

// Shared body of the getters below; its returns leave the getter itself. The last argument fills
// `value` from `m` and is variadic because commas inside braces would otherwise split it, as in
// the SafeLevels list. Only a filled value is cached, so a refused or failed read leaves the cache
// empty.
#define RUVO_PROCESSOR_SETTING(Type, Cache, ...)         \
    if (!IsSettingsAccessAllowed()) return std::nullopt; \
    if (!Cache) {                                        \
        const MatchSettings* m = AuthorityMatchSettings(); \
        if (!m) return std::nullopt;                     \
        Type value;                                      \
        __VA_ARGS__;                                     \
        Cache = value;                                   \
    }                                                    \
    return Cache;

std::optional<GeneralSettings> BaseMatchTypeProcessor::GetGeneralSettings() {
    RUVO_PROCESSOR_SETTING(GeneralSettings, _generalSettings, value.MaxMatchTime = m->max_match_time)
}

std::optional<MatchPlayerSettings> BaseMatchTypeProcessor::GetPlayerSettings() {
    RUVO_PROCESSOR_SETTING(MatchPlayerSettings, _playerSettings, value.RespawnCooldown = m->respawn_cooldown)
}

std::optional<StructureSettings> BaseMatchTypeProcessor::GetStructureSettings() {
    RUVO_PROCESSOR_SETTING(StructureSettings, _teamBaseSettings, {
        value.Hp = m->structure_hp;
        value.SafeLevels = {m->structure_safe_level_1, m->structure_safe_level_2, m->structure_safe_level_3};
        value.InitialCurrency = m->initial_currency_in_structure;
    })
}

std::optional<ProcessorCurrencySettings> BaseMatchTypeProcessor::GetCurrencySettings() {
    RUVO_PROCESSOR_SETTING(ProcessorCurrencySettings, _currencySettings, {
        value.SpawnCooldown = m->currency_spawn_cooldown;
        value.SpawnedValue = m->spawned_currency_value;
        value.RequiredForVictory = m->currency_required_for_victory;
        value.MaxToSpawn = m->max_currency_to_spawn;
        value.MaxToDropWhenKilled = m->player_max_currency_to_drop_when_killed;
        value.MaxPerPlayer = m->max_currency_player;
        value.TotalInCrates = m->total_currency_in_crates;
        value.FixedDropWhenKilled = m->fixed_currency_drop_when_killed;
        value.WinnerCurrencyBonus = m->winner_currency_bonus;
    })
}

std::optional<ProcessorCrateSettings> BaseMatchTypeProcessor::GetCrateSettings() {
    RUVO_PROCESSOR_SETTING(ProcessorCrateSettings, _crateSettings, {
        value.CratesPercent = m->crates_pct;
        value.CratesHp = m->crates_hp;
    })
}

std::optional<ProcessorPickupSettings> BaseMatchTypeProcessor::GetPickupSettings() {
    // Copies no field, but access and configuration are still checked, so an empty result keeps
    // the same meaning as in the other getters.
    RUVO_PROCESSOR_SETTING(ProcessorPickupSettings, _pickupSettings, (void)m)
}

std::optional<TerritoryControlSettings> BaseMatchTypeProcessor::GetTerritoryControlSettings() {
    // Takes the same source field as Hp in GetStructureSettings, so changing structure_hp moves
    // both.
    RUVO_PROCESSOR_SETTING(TerritoryControlSettings, _territoryControlSettings, value.TurretHp = m->structure_hp)
}
#undef RUVO_PROCESSOR_SETTING

// Unlike the getters above it has no access check and no cache, so clients may call it too, and
// each call reads the configuration. Without one the defaults of the struct are returned.
Match::ProcessorStormSettings BaseMatchTypeProcessor::StormSettings() const {
    Match::ProcessorStormSettings value;
    const auto* config = MatchConfig();
    if (!config) return value;
    const MatchStormSettings storm = config->GetStormSettings(MatchId());
    value.Damage = storm.damage;
    value.InitialRadius = storm.initial_radius;
    value.DamagePeriod = storm.damage_period;
    value.ShrinkSpeed = storm.shrink_speed;
    value.ActivationDelay = storm.activation_delay;
    return value;
}

// ---- idle speed-up

bool BaseMatchTypeProcessor::AuthorityNoHumanPlayersAliveOrConnected() const {
    auto* manager = Manager();
    // An unknown state counts as not idle, so a missing manager cannot speed up the match.
    if (!manager) return false;
    auto* layer = manager->Layer();
    // Connections and living humans are tested separately: a dead human who still watches, or a
    // living one who has dropped out, keeps the normal speed.
    const bool anyConnection = layer && !layer->Connections().empty();
    const bool anyHuman = manager->AuthorityMatchPlayerManager && manager->AuthorityMatchPlayerManager->AliveHumanPlayerCount() > 0;
    return !anyConnection && !anyHuman;
}

void BaseMatchTypeProcessor::AuthorityMatchFightingEnabledCallback() {
    auto* manager = Manager();
    // Respawn matches are left out because a dead player there comes back, so having no living
    // human is not final.
    if (!manager || manager->IsRespawnMatch()) return;
    ScheduleSpeedCheck(0.0f, false);
}

// Polls every second and, once idle, waits 10 seconds and looks again before changing the speed.
// Idle at second 5 is confirmed at 15; if a human is back by then, the next plain check comes at
// 16. A confirmed speed-up ends the chain, so the speed is not lowered again from here.
void BaseMatchTypeProcessor::ScheduleSpeedCheck(float delaySeconds, bool confirmStep) {
    auto check = [this, confirmStep] {
        const bool idle = AuthorityNoHumanPlayersAliveOrConnected();
        if (confirmStep && idle) {
            const MatchSettings* settings = AuthorityMatchSettings();
            MatchUtils::AuthoritySetMatchSpeedMultiplier(settings ? settings->speed_multiplier_when_no_human_players_left
                                                                  : MatchUtils::DEFAULT_MATCH_SPEED_MULTIPLIER);
            return;
        }
        if (idle)
            ScheduleSpeedCheck(INCREASE_SERVER_SPEED_START_DELAY, true);
        else
            ScheduleSpeedCheck(INCREASE_SERVER_SPEED_CHECK_COOLDOWN, false);
    };
    // The first check runs directly. It cannot recurse without end, because both delays used
    // inside the check are above zero and go through the timer.
    if (delaySeconds <= 0.0f) {
        check();
        return;
    }
    TweenUtils::Timer(delaySeconds, this).Done(check);
}

}  // namespace Ruvo::Match
