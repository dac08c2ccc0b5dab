/*
 * Ties one networked player entity to its parts and runs its life cycle: set-up, damage, death,
 * respawn and teleport. BindEntity collects the components and bot parts, Attached then completes
 * the set-up, and later calls mostly forward to a part or give a neutral value when it is absent.
 * Replicated values live in the entity's state and are read through State(). Death and teleport
 * follow one pattern: take control away, park the body in limbo, wait, place it, then give control
 * back through ReassignControl, guided by two flags and a remembered connection id.
 */
#include "match/players/Player.h"

#include <algorithm>

#include "contracts/arena/IPlayerTeleportManager.h"
#include "contracts/bots/BotContracts.h"
#include "contracts/match/IPlayerEntitiesManager.h"
#include "contracts/match/MatchTeamIds.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/physics/CharacterMover.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvanData.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/MatchRules.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerParts.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerPositionManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/PlayerSuperShotChargeManager.h"
#include "match/players/PlayerVisibilityManager.h"
#include "match/players/PlayersInvincibilityManager.h"
#include "match/players/PlayerFireController.h"
#include "match/players/WeaponData.h"
#include "match/players/WeaponClientAssetsContent.h"
#include "match/players/aiming/AimingPredictionUtils.h"
#include "match/players/combat/DamageUtils.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

namespace {
constexpr const char* LogPrefix = "Player: ";

}  // namespace

Player::Player() = default;
Player::~Player() = default;

// ---- set-up

void Player::BindEntity(Engine::Net::NetEntity& entity, Engine::Net::NetworkLayer* layer) {
    _entity = &entity;
    _layer = layer;
    Engine::GameObject& object = GetGameObject();
    // A part the object does not carry stays null, which is why the forwarding methods below test
    // their pointer before use.
    _playerController = object.GetComponent<PlayerController>();
    _characterController = object.GetComponent<Engine::Physics::CharacterMover>();
    _lifeManager = object.GetComponent<PlayerLifeManager>();
    _positionManager = object.GetComponent<PlayerPositionManager>();
    _visibilityManager = object.GetComponent<PlayerVisibilityManager>();
    _speedManager = object.GetComponent<PlayerSpeedManager>();
    _pickupsManager = object.GetComponent<PlayerPickupsManager>();
    if (!_supershotChargeManager) _supershotChargeManager = std::make_unique<PlayerSuperShotChargeManager>();

    // The bots' parts: the brain switch and the targets store on every process (the owning
    // client's auto-aim reads the store's range queries); navigator and weight resolver on the
    // authority (the owning client adds its navigator when it gains control).
    if (!_botBrainActivator) _botBrainActivator = BotHooks::AddBotBrainActivator(object, *this);
    if (!_targetsManager) _targetsManager = BotHooks::AddPlayerTargetsManager(object, *this);
    if (MatchService::EnvironmentHasAuthority()) {
        // A subscription id of 0 means not subscribed. The test keeps a second bind from adding
        // the handler twice, which would run the death steps twice, and OnDestroy uses the id to
        // remove it.
        if (_lifeManager && _diedSubscription == 0)
            _diedSubscription = _lifeManager->AuthorityPlayerDied.Add([this](Player* shooter) { AuthorityOnPlayerDied(shooter); });
        if (!_navigator) _navigator = BotHooks::AddPlayerNavigator(object, *this);
        if (!_weightResolver) {
            _weightResolver = BotHooks::CreatePlayerAIWeightResolver();
            if (_weightResolver) _weightResolver->Initialize(*this);
        }
        _authorityRespawnServerTime = 0.0f;
        // Starts from the match's rule. AuthorityKill can later set it to false to keep this one
        // player from coming back.
        _canRespawn = MatchRules::IsRespawnMatch();
    }
    // The character is known from the attach token already, so the level row handed over
    // in the set-up hook can give full HP before the entity attaches.
    if (!_ruvanData) {
        if (auto token = std::dynamic_pointer_cast<::PlayerConnectionToken>(entity.AttachToken())) {
            if (::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance()) {
                _ruvanData = data->GetRuvanByIndex(token->RuvanIndex).get();
                _isNPC = _ruvanData->IsNPC();
                _playerName = token->PlayerName;
            }
        }
    }
}

// Needs a bound entity, since the pointer is dereferenced unchecked. The getters below test for
// the entity or for attachment before they call it.
Net::IPlayer Player::State() const { return Net::IPlayer(_entity->State()); }

bool Player::IsClientOnly() const { return MatchService::EnvironmentIsClientOnly(); }

// ---- getters

int Player::Id() const { return _entity ? State().GetId() : PLAYER_ID_NOT_SET; }
bool Player::IsAttached() const { return _entity && _entity->IsAttached(); }
bool Player::IsAlive() const { return IsAttached() && State().GetIsAlive(); }
// Dead and unattached players report 0 here and in HPMax, whatever the replicated state still
// holds.
int32_t Player::HP() const { return IsAlive() ? State().GetHP() : 0; }
int32_t Player::HPMax() const { return IsAlive() ? State().GetHPMax() : 0; }

bool Player::IsScared() const {
    const int32_t max = HPMax();
    // A maximum of 0 means dead or not attached. Answering false here also avoids dividing by
    // zero. With 30 of 100 HP the ratio compared below is 0.3, and a ratio equal to the threshold
    // counts as scared.
    if (max == 0) return false;
    return static_cast<float>(HP()) / static_cast<float>(max) <= LIFE_PERCENT_TO_BE_SCARED;
}

bool Player::IsInvulnerable() const { return IsAttached() && State().GetIsInvincible(); }
int Player::TeamId() const { return IsAttached() ? State().GetTeamId() : MatchTeamIds::TEAM_ID_NOT_SET; }
bool Player::IsTeleporting() const { return _entity && State().GetIsTeleporting(); }

bool Player::HasControl() const {
    // Local play does not go by network control, so the player controller's own flag decides
    // there. Elsewhere the entity's control answers.
    if (MatchService::EnvironmentIsAuthorityAndClient())
        return _playerController && _playerController->LocalPlayControlActive();
    return _entity && _entity->HasControl();
}

bool Player::IsLocalPlayerInLocalPlay() const {
    if (!MatchService::EnvironmentIsAuthorityAndClient()) return false;
    IMatchManager* manager = MatchService::Manager();
    return manager && manager->LocalPlayer() == static_cast<const IMatchPlayer*>(this);
}

bool Player::IsBot() const { return _botBrainActivator && _botBrainActivator->IsBot(); }
const std::string& Player::RuvanName() const {
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return _ruvanData ? _ruvanData->DisplayName() : none;
}

const WeaponData* Player::Weapon() const {
    if (!_ruvanData) return nullptr;
    return dynamic_cast<const WeaponData*>(_ruvanData->Weapon().get());
}

float Player::GetHitRadius() const { return _ruvanData ? _ruvanData->ColliderRadius() : 0.0f; }

float Player::InvincibilityDuration() const {
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    // Match speed shortens the time: a configured 3 seconds at multiplier 2 lasts 1.5. Without a
    // match type the player gets no invincible time.
    return type ? type->InvincibilityDuration() / MatchRules::MatchSpeedMultiplier() : 0.0f;
}

const ::PlayerConnectionToken* Player::ConnectionToken() const {
    if (!_entity) return nullptr;
    return dynamic_cast<const ::PlayerConnectionToken*>(_entity->AttachToken().get());
}

IPlayerEntitiesManager* Player::PlayerEntitiesManager() { return MatchRules::PlayerEntitiesManager(); }

glm::vec3 Player::Position() const { return GetTransform().Position(); }

Engine::Physics::Collider* Player::Collider() {
    // Looked up on first use and kept. While the object has no collider, each call searches again.
    if (!_collider) _collider = GetGameObject().GetComponent<Engine::Physics::Collider>();
    return _collider;
}

glm::vec3 Player::BulletSpawnPosition(const glm::quat& aimRotation) const {
    // The whole offset turns with the aim, so a tilted aim also moves the start point sideways.
    // With no rotation it lies 1 unit above the player.
    return Position() + aimRotation * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Player::ArtillerySpawnPosition(const glm::quat& aimRotation) const {
    // Like the bullet's start point but also 1 unit along the aim: with no rotation the offset is
    // (0, 1, 1).
    return Position() + aimRotation * glm::vec3(0.0f, 1.0f, 1.0f);
}

// ---- AI weight

float Player::GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) {
    if (IsInvulnerable() || !IsAlive() || IsTeleporting()) {
        // The cached weights of all searchers are dropped, so the first query after the player
        // becomes a valid target again computes a fresh one.
        _weightCalculationDataBySearcherID = {};
        return 0.0f;
    }
    const float now = MatchClock::NowSingle();
    auto it = _weightCalculationDataBySearcherID.find(searcher.Id());
    // Weights are cached by searcher id. Until the stored time has passed, a bot gets the earlier
    // result without the resolver running, and a query at exactly that time still counts as too
    // early.
    if (it != _weightCalculationDataBySearcherID.end() && !(now > it->second.NextCalculationTime))
        return it->second.LastWeight;
    const float weight = _weightResolver ? _weightResolver->GetAIWeight(searcher, isFriendly, forceSameSurfaceLayer) : 0.0f;
    // A seeded draw per player keeps the authority reproducible.
    const float addon = static_cast<float>(_weightRandom.NextUnit()) * WEIGHT_CALCULATION_DELAY_ADDON;
    // The random part of the delay spreads the recalculations, so searchers that first asked in
    // the same frame do not keep asking for new weights together.
    _weightCalculationDataBySearcherID[searcher.Id()] =
        WeightCalculationData{now + WEIGHT_CALCULATION_DELAY_MIN + addon, searcher.Id(), weight};
    return weight;
}

int Player::EditorCurrency() const { return _pickupsManager ? _pickupsManager->Currency(true) : 0; }

// ---- the bots' view

namespace {
BotProjectileInfo InfoOf(const ProjectileData& data) {
    BotProjectileInfo info;
    info.Distance = data.Distance();
    info.Speed = data.Speed();
    info.Volume = data.Volume();
    info.IsArtillery = data.IsArtillery();
    info.RequiresLOS = data.RequiresLOS();
    info.DamagePerShot = data.DamagePerShot();
    return info;
}
}  // namespace

void Player::SetPosition(glm::vec3 position) {
    GetTransform().SetPosition(position);
    // An enabled mover has to be told that the transform was changed from outside. PlaceAt goes
    // further and switches the mover off during the jump.
    if (_characterController && _characterController->Enabled()) _characterController->SyncPose();
}

glm::vec3 Player::Forward() const { return GetTransform().Forward(); }
void Player::SetRotation(const glm::quat& rotation) { GetTransform().SetRotation(rotation); }
glm::quat Player::Rotation() const { return GetTransform().Rotation(); }

BotProjectileInfo Player::RegularProjectile() const {
    const WeaponData* weapon = Weapon();
    return weapon ? InfoOf(weapon->GetRegularProjectileData()) : BotProjectileInfo{};
}

BotProjectileInfo Player::SuperProjectile() const {
    const WeaponData* weapon = Weapon();
    return weapon ? InfoOf(weapon->GetSuperShotProjectileData()) : BotProjectileInfo{};
}

float Player::RegularProjectileDangerRange() const {
    const WeaponData* weapon = Weapon();
    return weapon ? weapon->GetRegularProjectileDangerRange() : 0.0f;
}

bool Player::CanFireRegularShot() const { return _weaponController && _weaponController->CanFireRegularShot(); }
bool Player::CanFireSuperShot() const { return _weaponController && _weaponController->CanFireSuperShot(); }

bool Player::IsSuperChargebarFull() const {
    return _supershotChargeManager && _supershotChargeManager->IsSuperChargebarFull();
}

int Player::ShotsLeft() const {
    const auto* weapon = GetGameObject().GetComponent<PlayerWeaponController>();
    return weapon ? weapon->ShotsLeft() : 0;
}

glm::vec3 Player::GetShootingAimPosition(bool isSuperShot, int missDeviationType, glm::vec3 targetPosition,
                                         glm::vec3 targetVelocity, float missDeviationValue) const {
    const auto* fire = GetGameObject().GetComponent<PlayerFireController>();
    // Without a fire controller the shot is aimed at the target's present position, with no lead
    // and no deviation.
    if (!fire) return targetPosition;
    return fire->GetShootingAimPosition(targetPosition, targetVelocity, isSuperShot,
                                        static_cast<MissAimDeviationType>(missDeviationType), missDeviationValue);
}

void Player::AuthorityTryToAttackAndNotify(glm::vec3 aimPosition, bool isSuperShot) {
    auto* fire = GetGameObject().GetComponent<PlayerFireController>();
    if (!fire) return;
    // The layer's server time stamps the attack. Without a layer the match clock stands in.
    const float serverTime = static_cast<float>(_layer ? _layer->ServerTime() : MatchClock::Now());
    fire->AuthorityTryToAttackAndNotify(aimPosition, isSuperShot, serverTime);
}

glm::vec3 Player::Velocity() const { return _playerController ? _playerController->Velocity() : glm::vec3(0.0f); }
float Player::MaxMoveSpeed() const { return _speedManager ? _speedManager->MaxMoveSpeed() : 0.0f; }

void Player::SetSpeed(float speed) {
    if (_speedManager) _speedManager->SetSpeed(speed);
}

bool Player::CanCollectPickups() const { return _pickupsManager && _pickupsManager->CanCollectPickups(); }
int Player::BuffPickups() const { return _pickupsManager ? _pickupsManager->BuffPickups() : 0; }
int Player::Keys() const { return _pickupsManager ? _pickupsManager->Keys() : 0; }
int Player::Currency(bool zeroIfDead) const { return _pickupsManager ? _pickupsManager->Currency(zeroIfDead) : 0; }
bool Player::HasSpeedBoost() const { return _speedManager && _speedManager->AuthorityHasSpeedBoost(); }

glm::vec3 Player::AuthorityGetLastSeenPosition(int teamId) const {
    // Without a position manager there is no record of sightings, so the true position is
    // returned.
    return _positionManager ? _positionManager->AuthorityGetLastSeenPosition(teamId) : Position();
}

glm::vec3 Player::AuthorityGetEstimatedPosition(int teamId) const {
    // The estimate keeps per-team bookkeeping in the position manager: asking is not a change
    // of the player.
    return _positionManager ? _positionManager->AuthorityGetEstimatedPosition(teamId) : Position();
}

bool Player::AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const IBotPlayer& searcher) const {
    // Every bot player of a match is a player entity; another kind of searcher sees everyone.
    const auto* player = dynamic_cast<const Player*>(&searcher);
    return _positionManager && player && _positionManager->AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(*player);
}

// ---- attach

void Player::Attached(Engine::Net::NetEntity& entity) {
    // The set-up runs once. A call before there is a match manager leaves the flag unset, so a
    // later call can still do the work.
    if (!MatchService::HasManager() || _attachCompleted) return;
    _attachCompleted = true;
    if (!_entity) _entity = &entity;
    // Skipped when BindEntity already found the character through the token.
    if (!_ruvanData) {
        auto token = std::dynamic_pointer_cast<::PlayerConnectionToken>(entity.AttachToken());
        ::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance();
        if (!data) {
            Engine::Log::Error(std::string(LogPrefix) + "No game data: the entity has no character");
            return;
        }
        if (token) {
            _ruvanData = data->GetRuvanByIndex(token->RuvanIndex).get();
            _playerName = token->PlayerName;
        } else {
            Engine::Log::Warning(std::string(LogPrefix) + "No connect token is present, assuming a debug start");
            _ruvanData = data->GetRuvanByIndex(0).get();
            _playerName = "Debug";
        }
        _isNPC = _ruvanData->IsNPC();
    }
    // BindEntity creates this manager, so it must have run before. The manager also has to know
    // its player before InitWeapon resets the charge bar further down.
    _supershotChargeManager->Initialize(*this);
    if (_playerController) _playerController->RuvanDataSet();
    if (_characterController) _characterController->SetRadius(_ruvanData->ColliderRadius());
    Init();
    if (!_weaponWasInitialized) {
        InitWeapon();
        _weaponWasInitialized = true;
    }
    if (_lifeManager) _lifeManager->PlayerEntityAttached();
    if (MatchService::EnvironmentHasAuthority()) {
        if (_positionManager) _positionManager->AuthorityInit();
    }
    // A process that is both authority and client runs this block as well as the one above, with
    // the authority's part first.
    if (MatchService::EnvironmentHasClient()) {
        if (_positionManager) _positionManager->ClientInit();
        if (IPlayerEntitiesManager* players = PlayerEntitiesManager()) players->ClientPlayerAttached(*this);
    }
    // Raised last, so listeners meet a player whose id, weapon and life manager have been set up.
    OnAttached.Invoke(*this);
}

void Player::Init() {
    if (_initialized) {
        Engine::Log::Error("Already initialized");
        return;
    }
    _initialized = true;
    if (MatchService::EnvironmentHasClient()) WeaponClientAssetsContent::ApplyIfMissing(_ruvanData->RuvanId());
    if (_playerAnimator) _playerAnimator->SetCharacter(_ruvanData->RuvanId());
    if (_weaponController) _weaponController->Initialize(Weapon(), _ruvanData->ClipSize(), _ruvanData->ReloadTime());
    if (MatchService::EnvironmentHasAuthority()) {
        if (_pickupsManager) _pickupsManager->Initialize();
        Net::IPlayer state = State();
        state.SetIsTeleporting(false);
        state.SetCanFire(true);
        // The id has to be written before the next line reads it back as the seed. The same id
        // then gives the same sequence of weight delays.
        if (IPlayerEntitiesManager* players = PlayerEntitiesManager()) state.SetId(players->AuthorityGetNewPlayerId(*this));
        _weightRandom = SubtractiveRandom(state.GetId());
    }
    if (MatchService::EnvironmentHasClient()) {
        // The callback covers later changes of the state. The direct call after it applies the
        // value that holds now.
        _teleportingCallback = State().AddCallback("IsTeleporting", [this] { ToggleAllPlayerEffects(); });
        ToggleAllPlayerEffects();
    }
}

void Player::InitWeapon() {
    if (MatchService::EnvironmentHasAuthority()) _supershotChargeManager->AuthorityResetSuperShotChargeBar();
    if (_playerAnimator) _playerAnimator->SetWeapon(Weapon(), *_ruvanData);
    if (_weaponController) _weaponController->Initialize(Weapon(), _ruvanData->ClipSize(), _ruvanData->ReloadTime());
}

void Player::ToggleAllPlayerEffects() {
    if (_speedManager) _speedManager->SetEnabledSpeedEffect(!IsTeleporting());
}

// ---- operations

void Player::InitPlayerEconomy(const RuvanLevelEconomy& row) {
    // The row is kept because a respawn calls InitPlayerStats again without passing one.
    _currentRuvanLevelEconomy = row;
    InitPlayerStats(false);
}

void Player::InitPlayerStats(bool isRespawn) {
    if (IsClientOnly()) return;
    if (_lifeManager) _lifeManager->InitStats(_currentRuvanLevelEconomy.health_bonus_pct);
    // Currency is emptied at first set-up but not on a respawn. What happens to it at death is
    // left to ResolvePlayerDied.
    if (!isRespawn && _pickupsManager) _pickupsManager->SetCurrencyEmpty();
}

void Player::SetHumanPlayerTournamentEntryLevel(int level) {
    _humanPlayerTournamentEntryLevel = level;
    // The flag tells a level that was really given from the field's initial value.
    _humanPlayerTournamentEntryLevelSet = true;
}

void Player::SetTeamId(int teamId) {
    if (IsClientOnly()) {
        Engine::Log::Error("Set team was called by the client, but why?");
        return;
    }
    // The team id lives in the replicated state, so it cannot be written before the entity is
    // attached. The call is dropped, not saved for later.
    if (!IsAttached()) {
        Engine::Log::Error("Cannot set team Id before entity was attached");
        return;
    }
    State().SetTeamId(teamId);
}

void Player::ChangeDamageIncreaseRatio(int change) {
    if (IsClientOnly()) return;
    // Clamped from below at each change, so no debt builds up: at the minimum, a change of -5 has
    // no effect and a following +5 counts from the minimum.
    _damageIncreaseRatio = std::max(_damageIncreaseRatio + change, DAMAGE_INCREASE_RATIO_MIN_VALUE);
}

void Player::AuthoritySetCanFire(bool canFire) { State().SetCanFire(canFire); }
void Player::AuthoritySetSupershotChargeBar(int value) { State().SetSuperShotChargeBar(value); }

void Player::AuthoritySetDamageOverTime(bool isActive) {
    if (IsClientOnly()) return;
    State().SetIsDamageOverTimeActive(isActive);
}

void Player::AuthoritySetSurfaceArea(bool isInLimbo) {
    // Reads the present position, so callers move the player first. Limbo is recorded as area 0
    // without asking the nav mesh.
    _authorityCurrentSurfaceArea = isInLimbo ? 0 : static_cast<uint32_t>(MatchRules::SurfaceAreaAt(Position()));
}

void Player::TakeDamage(const DamageData& damage) {
    // A teleporting player takes neither damage nor healing, because this test comes before the
    // sign is looked at.
    if (IsTeleporting()) return;
    // Negative damage is healing: -20 heals 20. It reveals nobody and brings the dealer no credit.
    if (damage.Damage < 0) {
        if (_lifeManager) _lifeManager->Heal(-damage.Damage);
        return;
    }
    if (_visibilityManager) _visibilityManager->SetVisibleByAction();
    if (!_lifeManager) return;
    // The dealer's bookkeeping follows only a record the life manager accepts: a refused hit
    // (invincible or dead target, match over) earns the dealer no super charge, no bot weight
    // and no kill follow-up.
    const bool accepted = !IsClientOnly() && _lifeManager->AuthorityCanTakeDamage(damage.IgnoreInvincibility);
    // The acceptance test above has to come first: this call may kill the target, after which the
    // same question could get a different answer.
    _lifeManager->TakeDamage(damage);
    if (accepted) Infrastructure::Weapons::DamageUtils::AuthorityDamageDealtToTarget(*this, damage);
}

void Player::AuthorityKill(bool blockRespawn) {
    if (blockRespawn) _canRespawn = false;
    // Cleared here because AuthorityEndTeleport returns early for a dead player and would leave
    // the flag set.
    if (IsTeleporting()) State().SetIsTeleporting(false);
    if (IsAlive() && _lifeManager) {
        DamageData kill;
        kill.Damage = 9999999;
        kill.IgnoreInvincibility = true;
        // Goes straight to the life manager, so no dealer is credited, and IgnoreInvincibility
        // lets the kill through a shield.
        _lifeManager->TakeDamage(kill);
    }
}

// True for a player controlled from elsewhere and for the local player in local play. A bot that
// the authority controls itself gives false outside local play, so it keeps its control through
// death and teleport.
bool Player::ShouldTakeControlAway() const { return !HasControl() || IsLocalPlayerInLocalPlay(); }

void Player::AuthorityOnPlayerDied(Player* shooter) {
    if (_pickupsManager) _pickupsManager->ResolvePlayerDied(shooter);
    if (_weightResolver) _weightResolver->PlayerDied();
    if (IPlayerEntitiesManager* players = PlayerEntitiesManager()) players->AuthorityPlayerDied(*this, shooter);
    // The bots drop this player as their target at once.
    BotHooks::AuthorityOnPlayerDied(*this);
    if (ShouldTakeControlAway()) {
        RevokeControl();
        // Remembered so that AuthorityRespawn gives back just the control that was taken here.
        _reassignControlOnSpawn = true;
    }
    if (IsBot() && _navigator) _navigator->Disable();
    Engine::Handle<Player> self(this);
    // The body stays where it fell for a short while before it is moved to limbo. The handle
    // covers a player destroyed during the wait.
    StartRoutine(Engine::AfterSeconds(DELAY_BEFORE_LIMBO, [self] {
        if (Player* p = self.Get()) p->AuthorityRepositionAfterDeath();
    }));
}

void Player::AuthorityRepositionAfterDeath() {
    PlaceAt(PlayerPositionManager::LIMBO_POSITION);
    AuthoritySetSurfaceArea(true);
}

void Player::AuthoritySetFutureRespawn(float delay) {
    if (IsClientOnly()) {
        Engine::Log::Error("Respawn called by client, but why?");
        return;
    }
    // The moment of respawn on the server clock: server time 40 with a delay of 5 gives 45.
    _authorityRespawnServerTime = static_cast<float>((_layer ? _layer->ServerTime() : MatchClock::Now()) + delay);
    Engine::Handle<Player> self(this);
    auto respawn = Engine::AfterSeconds(delay, [self] {
        if (Player* p = self.Get()) p->AuthorityRespawn();
    });
    // The timer runs on the match manager's component when there is one, so it does not depend on
    // the player's own routines. The handle inside still guards against a destroyed player.
    if (IMatchManager* manager = MatchService::Manager())
        manager->ManagerComponent().StartRoutine(std::move(respawn));
    else
        StartRoutine(std::move(respawn));
}

void Player::AuthorityRespawn() {
    // Tested when the delay is over, so an AuthorityKill that blocks respawning also stops a
    // respawn already scheduled.
    if (!_canRespawn) return;
    const SpawnPointWorldData pose = MatchRules::GetPlayerSpawnPoint(*this);
    PlaceAt(pose.Position, pose.Rotation);
    // Follows the placement because the area is looked up at the new position. It replaces the 0
    // recorded in limbo.
    AuthoritySetSurfaceArea(false);
    // After the match has ended the player still gets its place and stats back, but neither
    // navigator nor control, so it stands still.
    if (!MatchService::MatchEnded()) {
        if (IsBot() && _navigator) _navigator->Enable();
        if (_reassignControlOnSpawn) ReassignControl();
    }
    InitPlayerStats(true);
    if (PlayersInvincibilityManager* invincibility = PlayersInvincibilityManager::Instance())
        invincibility->SetPlayerInvincibility(*this, InvincibilityDuration());
    if (_weaponController) _weaponController->AuthorityRefillClip();
}

void Player::AuthorityTeleportPlayer(const glm::vec3& newPosition, float teleportDuration) {
    // Set before anything else, so TakeDamage refuses hits from the start of the teleport.
    State().SetIsTeleporting(true);
    DisableControls();
    if (ShouldTakeControlAway()) {
        RevokeControl();
        // AuthorityEndTeleport reads this flag. A player whose control was not taken keeps it and
        // needs no reassignment.
        _reassignControlAfterTeleportation = true;
    }
    if (IsBot() && _navigator) _navigator->Disable();
    PlaceAt(PlayerPositionManager::LIMBO_POSITION);
    Engine::Handle<Player> self(this);
    StartRoutine(Engine::AfterSeconds(teleportDuration, [self, newPosition] {
        if (Player* p = self.Get()) p->AuthorityEndTeleport(newPosition);
    }));
}

void Player::AuthorityEndTeleport(glm::vec3 newPosition) {
    // A player who died during the wait belongs to the respawn path, so it is neither placed nor
    // given control here.
    if (!IsAlive()) return;
    PlaceAt(newPosition);
    AuthoritySetSurfaceArea(false);
    if (IsBot() && _navigator) _navigator->Enable();
    if (_reassignControlAfterTeleportation) ReassignControl();
    // Cleared after the player stands at its destination, so it cannot be hit while it is still
    // being moved.
    State().SetIsTeleporting(false);
    if (IPlayerTeleportManager* teleports = MatchRules::PlayerTeleportManager())
        teleports->TeleportLonePlayersToNextSurfaceIfNeeded();
}

void Player::AuthorityResolveSurfacesTeleportConnection() {
    if (IsTeleporting()) return;
    const ::Ruvo::Data::MatchTypeData* type = MatchRules::MatchType();
    IPlayerTeleportManager* teleports = MatchRules::PlayerTeleportManager();
    // Nothing happens unless the match type asks for this teleport and the player's current area
    // has a connection to another one. The area comes from the last AuthoritySetSurfaceArea call.
    if (!type || !type->TeleportToNextSurfaceOnKill() || !teleports ||
        !teleports->HasTeleportConnectionToAnotherSurface(_authorityCurrentSurfaceArea))
        return;
    const float delay = type->DelayBeforeTeleportingToNextSurface() / MatchRules::MatchSpeedMultiplier();
    // With a delay the player is shielded and shown with a bubble for the wait: 4 seconds at match
    // speed 2 become 2. Without one there is nothing to bridge, so both are skipped and control
    // stays.
    if (delay > 0.0f) {
        if (PlayersInvincibilityManager* invincibility = PlayersInvincibilityManager::Instance())
            invincibility->SetPlayerInvincibility(*this, delay);
        if (MatchBubbleShieldsManager* bubbles = MatchBubbleShieldsManager::Instance())
            bubbles->AuthorityCreateInstantBuubleShieldEvent(*this);
        if (ShouldTakeControlAway()) {
            DisableControls();
            RevokeControl();
            _reassignControlAfterTeleportation = true;
            State().SetIsTeleporting(true);
            // Without control nobody steers the player any longer, so its speed is reset before
            // the wait.
            if (_speedManager) _speedManager->ResetSpeed();
        }
    }
    if (_lifeManager) _lifeManager->AuthorityRefillHp();
    Engine::Handle<Player> self(this);
    StartRoutine(Engine::AfterSeconds(delay, [self] {
        // Both the player and the teleport manager are looked up again, since either may be gone
        // when the delay ends.
        Player* p = self.Get();
        if (!p) return;
        if (IPlayerTeleportManager* t = MatchRules::PlayerTeleportManager()) t->ActivateSurfacesTeleportConnection(*p);
    }));
}

void Player::AuthoritySetReassignControlIfNeeded(Engine::Net::Connection& connection) {
    // A player waiting to respawn or to finish a teleport cannot take control yet, so the new
    // connection's id is stored for ReassignControl. Both cases can hold at once. For a player
    // that is alive and not teleporting this changes nothing.
    if (!IsAlive() && MatchRules::IsRespawnMatch()) {
        _controllerConnectionId = connection.Id();
        _reassignControlOnSpawn = true;
    }
    if (IsTeleporting()) {
        _controllerConnectionId = connection.Id();
        _reassignControlAfterTeleportation = true;
    }
}

void Player::RevokeControl() {
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        if (_playerController) _playerController->LocalPlayRevokeControl();
        return;
    }
    // Only the entity's owner may hand out or withdraw control, so other processes leave here with
    // the remembered id unchanged.
    if (!_entity || !_entity->IsOwner()) return;
    // Remember the controller of every revoke that finds one: after a reconnect the newest
    // connection is the one to give control back to. With none (a teleport after a death, a
    // bot) the one remembered before stays.
    if (Engine::Net::Connection* controller = _entity->Controller()) _controllerConnectionId = controller->Id();
    _entity->RevokeControl();
}

void Player::ReassignControl() {
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        if (_playerController) _playerController->LocalPlayAssignControl();
        Engine::Handle<Player> self(this);
        // In local play control returns at once, but input is enabled after a short delay, through
        // a handle in case the player is destroyed first.
        Engine::Routines::Start(Engine::AfterSeconds(LOCAL_PLAY_DELAY_BEFORE_ENABLING_CONTROLS, [self] {
            if (Player* p = self.Get()) p->EnableControls();
        }));
    } else if (_entity && _entity->IsOwner() && _layer && _controllerConnectionId != 0) {
        // Only a live connection gets control back; a dropped one is gone from the layer.
        Engine::Net::Connection* connection = _layer->FindConnection(_controllerConnectionId);
        // Assigning is skipped when this connection already controls the entity.
        if (connection && connection->IsConnected() && _entity->Controller() != connection)
            _entity->AssignControl(*connection);
    }
    // Both flags are cleared whichever event led here, even if no live connection was found, so
    // one handover settles a death and a teleport that overlapped.
    _reassignControlOnSpawn = false;
    _reassignControlAfterTeleportation = false;
}

void Player::SetBotBrain(bool isActive) {
    if (_botBrainActivator) _botBrainActivator->SetBotBrain(isActive);
}

void Player::EnableControls() {
    if (_playerController) _playerController->SetControlsEnabled(true);
}

void Player::DisableControls() {
    if (_playerController) _playerController->SetControlsEnabled(false);
}

void Player::ClientInitOwner() {
    // A navigator from an earlier call or from BindEntity is kept, so gaining control repeatedly
    // adds no second one.
    if (_navigator) return;
    _navigator = BotHooks::AddPlayerNavigator(GetGameObject(), *this);
}

void Player::PlaceAt(const glm::vec3& position, const glm::quat& rotation) {
    // Rotation goes first, because the call below ends by syncing the mover and should pass on the
    // complete pose.
    GetTransform().SetRotation(rotation);
    PlaceAt(position);
}

void Player::PlaceAt(const glm::vec3& position) {
    // The mover's collider is out of the world while the entity jumps, so it touches nothing
    // on the way.
    const bool enabled = _characterController && _characterController->Enabled();
    if (enabled) _characterController->SetEnabled(false);
    GetTransform().SetPosition(position);
    // A mover that was already off stays off and is not synced, so placing a player does not
    // switch it on by accident.
    if (enabled) {
        _characterController->SetEnabled(true);
        _characterController->SyncPose();
    }
}

std::string Player::RuvanId() const { return _ruvanData ? _ruvanData->RuvanId() : std::string(); }

int Player::RuvanIndex() const {
    const ::PlayerConnectionToken* token = ConnectionToken();
    // Without a token the index is 0, the same character that Attached picks for a debug start.
    return token ? token->RuvanIndex : 0;
}

void Player::InitPlayerEconomy(int ruvanLevel) { InitPlayerEconomy(LevelEconomyOfLevel(ruvanLevel)); }

void Player::EnableNavigator() {
    if (_navigator) _navigator->Enable();
}

void Player::DisableNavigator() {
    if (_navigator) _navigator->Disable();
}

void Player::ResetSpeed() {
    if (_speedManager) _speedManager->ResetSpeed();
}

int Player::AuthorityCurrency() const { return _pickupsManager ? _pickupsManager->AuthorityCurrency() : 0; }

void Player::CreateCurrencyAroundPlayer(int amount, IPlayer* collector) {
    // A collector that is not a Player becomes null in the cast.
    if (_pickupsManager) _pickupsManager->CreateCurrencyAroundPlayer(amount, dynamic_cast<Player*>(collector));
}

void Player::DeactivateInvincibility() {
    if (_lifeManager) _lifeManager->DeactivateInvincibility();
}

void Player::Awake() {}

void Player::OnDestroy() {
    // The handler captured this object, so it is removed before the player goes. Otherwise a later
    // death signal would call into a destroyed player. Resetting the id keeps a second call from
    // removing it again.
    if (_lifeManager && _diedSubscription != 0) _lifeManager->AuthorityPlayerDied.Remove(_diedSubscription);
    _diedSubscription = 0;
    if (IPlayerEntitiesManager* players = PlayerEntitiesManager()) players->PlayerDestroyed(*this);
}

}  // namespace Ruvo::Match
