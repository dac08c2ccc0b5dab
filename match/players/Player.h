#pragma once
// The component that makes one networked player entity a combatant. One exists per match slot
// on the authority (human or bot) and, replicated, on every client. It sits over the replicated
// state IPlayer (the authority writes it, every client reads it), gathers the entity's managers,
// initialises them at attach, answers the combat interfaces, and carries out on the authority
// death, limbo, respawn, teleport and the hand-over of control between a bot brain and a human
// connection.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "contracts/players/IBotPlayer.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Object.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/EntityBehaviour.h"
#include "foundation/game/SubtractiveRandom.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/RuvanLevelEconomy.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/IDamageReceiver.h"

namespace Engine::Net {
class NetworkLayer;
class NetEntity;
}  // namespace Engine::Net
namespace Engine::Physics {
class CharacterMover;
}
namespace Ruvo::Data {
class RuvanData;
}
class PlayerConnectionToken;

namespace Ruvo::Match {

class PlayerController;
class PlayerLifeManager;
class PlayerPickupsManager;
class PlayerSpeedManager;
class PlayerVisibilityManager;
class PlayerPositionManager;
class PlayerSuperShotChargeManager;
class IPlayerWeaponController;
class IPlayerAnimator;
class IBotBrainActivator;
class IPlayerTargetsManager;
class IPlayerNavigator;
class IPlayerAIWeightResolver;
class IPlayerEntitiesManager;
class ProjectileData;
class WeaponData;

class Player : public Engine::Component,
               public IDamageReceiver,
               public IDamageDealer,
               public IPlayer,
               public IBotPlayer,
               public Engine::Net::IEntityBehaviour {
public:
    static constexpr float LIFE_PERCENT_TO_BE_SCARED = 0.3f;
    static constexpr int DAMAGE_INCREASE_RATIO_MIN_VALUE = 10;
    static constexpr float LOCAL_PLAY_DELAY_BEFORE_ENABLING_CONTROLS = 0.1f;
    static constexpr float WEIGHT_CALCULATION_DELAY_MIN = 1.5f;
    static constexpr float WEIGHT_CALCULATION_DELAY_ADDON = 1.0f;
    static constexpr float NAVIGATION_COLLIDER_RADIUS = 0.5f;
    // Seconds between a death and parking the entity in limbo.
    static constexpr float DELAY_BEFORE_LIMBO = 0.1f;

    struct WeightCalculationData {
        float NextCalculationTime = 0.0f;
        int SearcherId = 0;
        float LastWeight = 0.0f;
    };

    Player();
    ~Player() override;

    // ---- set-up (the entity template's set-up hook, before attach)
    // Binds the component to its entity and the layer that holds it (null in tests without a
    // layer: control hand-overs then do nothing).
    void BindEntity(Engine::Net::NetEntity& entity, Engine::Net::NetworkLayer* layer);
    void SetWeaponController(IPlayerWeaponController* controller) { _weaponController = controller; }
    void SetAnimator(IPlayerAnimator* animator) { _playerAnimator = animator; }
    void SetTargetsManager(IPlayerTargetsManager* targets) { _targetsManager = targets; }
    void SetCloseSightCollider(Engine::Physics::Collider* collider) { _closeSightCollider = collider; }
    Engine::Net::NetEntity* Entity() const override { return _entity; }
    Engine::GameObject& SceneObject() const override { return GetGameObject(); }
    Engine::Net::NetworkLayer* Layer() const { return _layer; }
    // The replicated state; only valid once bound.
    Net::IPlayer State() const;

    // ---- getters
    int Id() const override;
    bool IsAttached() const override;
    bool IsAlive() const override;
    int32_t HP() const override;
    int32_t HPMax() const override;
    bool IsWounded() const { return HP() < HPMax(); }
    bool IsScared() const;
    bool IsInvulnerable() const override;
    bool IsInvincible() const override { return IsInvulnerable(); }
    int TeamId() const override;
    bool IsTeleporting() const override;
    bool HasControl() const;
    bool IsLocalPlayerInLocalPlay() const override;
    bool IsBot() const override;
    const ::Ruvo::Data::RuvanData* RuvanData() const { return _ruvanData; }
    const std::string& RuvanName() const override;
    const WeaponData* Weapon() const override;
    float GetHitRadius() const override;
    float InvincibilityDuration() const;
    const ::PlayerConnectionToken* ConnectionToken() const;
    // One name for both views of the player (the match core's and the bots').
    std::string PlayerName() const override { return _playerName; }
    std::string SkinId() const override { return _skinId; }
    bool IsNPC() const override { return _isNPC; }
    std::string RuvanId() const override;
    int RuvanIndex() const override;
    bool CanRespawn() const override { return _canRespawn; }
    void SetCanRespawn(bool canRespawn) { _canRespawn = canRespawn; }
    float AuthorityRespawnServerTime() const override { return _authorityRespawnServerTime; }
    int AuthorityDamageIncreaseRatio() const { return _damageIncreaseRatio; }
    uint32_t AuthorityCurrentSurfaceArea() const override { return _authorityCurrentSurfaceArea; }
    const RuvanLevelEconomy& AuthorityRuvanLevelEconomy() const { return _currentRuvanLevelEconomy; }
    int HumanPlayerTournamentEntryLevel() const override { return _humanPlayerTournamentEntryLevel; }
    bool HumanPlayerTournamentEntryLevelSet() const override { return _humanPlayerTournamentEntryLevelSet; }
    // The remembered human connection (0: none).
    Engine::Net::ConnectionId RememberedControllerConnectionId() const { return _controllerConnectionId; }
    bool ReassignControlOnSpawn() const { return _reassignControlOnSpawn; }
    bool ReassignControlAfterTeleportation() const { return _reassignControlAfterTeleportation; }

    PlayerController* GetPlayerController() const { return _playerController; }
    IPlayerWeaponController* WeaponController() const { return _weaponController; }
    IPlayerAnimator* PlayerAnimator() const { return _playerAnimator; }
    Engine::Physics::Collider* CloseSightCollider() const { return _closeSightCollider; }
    IPlayerTargetsManager* TargetsManager() const override { return _targetsManager; }
    IBotBrainActivator* BotBrainActivator() const override { return _botBrainActivator; }
    IPlayerNavigator* Navigator() const override { return _navigator; }
    IPlayerAIWeightResolver* AIWeightResolver() const override { return _weightResolver.get(); }
    IPlayerAIWeightResolver* WeightResolver() const { return _weightResolver.get(); }
    PlayerLifeManager* LifeManager() const { return _lifeManager; }
    PlayerPositionManager* PositionManager() const { return _positionManager; }
    PlayerVisibilityManager* VisibilityManager() const { return _visibilityManager; }
    PlayerSpeedManager* SpeedManager() const { return _speedManager; }
    PlayerPickupsManager* PickupsManager() const { return _pickupsManager; }
    PlayerSuperShotChargeManager* SupershotChargeManager() const { return _supershotChargeManager.get(); }
    static IPlayerEntitiesManager* PlayerEntitiesManager();

    // ---- IDamageReceiver / IEntityHp
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData& damage) override;
    glm::vec3 Position() const override;
    bool CanLifeBeStolen() const override { return IsAlive(); }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _onDamageReceiverHpChanged; }

    // ---- IDamageDealer
    Engine::Physics::Collider* Collider() override;
    glm::vec3 BulletSpawnPosition(const glm::quat& aimRotation) const override;
    glm::vec3 ArtillerySpawnPosition(const glm::quat& aimRotation) const override;

    // ---- bots: the AI weight, cached per searcher (IAIWeightEntity)
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    float EditorLatestWeight() const override { return 0.0f; }
    int EditorCurrency() const override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }

    // ---- bots: what a bot brain reads and drives of the entity (IBotPlayer)
    Engine::GameObject& PlayerObject() override { return GetGameObject(); }
    // The navigator walks the entity: the mover's collider follows at once.
    void SetPosition(glm::vec3 position) override;
    glm::vec3 Forward() const override;
    void SetRotation(const glm::quat& rotation) override;
    glm::quat Rotation() const override;
    BotProjectileInfo RegularProjectile() const override;
    BotProjectileInfo SuperProjectile() const override;
    float RegularProjectileDangerRange() const override;
    bool CanFireRegularShot() const override;
    bool CanFireSuperShot() const override;
    bool IsSuperChargebarFull() const override;
    int ShotsLeft() const override;
    glm::vec3 GetShootingAimPosition(bool isSuperShot, int missDeviationType, glm::vec3 targetPosition,
                                     glm::vec3 targetVelocity, float missDeviationValue) const override;
    void AuthorityTryToAttackAndNotify(glm::vec3 aimPosition, bool isSuperShot) override;
    glm::vec3 Velocity() const override;
    float MaxMoveSpeed() const override;
    void SetSpeed(float speed) override;
    bool CanCollectPickups() const override;
    int BuffPickups() const override;
    int Keys() const override;
    int Currency(bool zeroIfDead = true) const override;
    bool HasSpeedBoost() const override;
    glm::vec3 AuthorityGetLastSeenPosition(int teamId) const override;
    glm::vec3 AuthorityGetEstimatedPosition(int teamId) const override;
    bool AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const IBotPlayer& searcher) const override;

    // ---- operations
    void InitPlayerEconomy(const RuvanLevelEconomy& row);
    // The row of a character level, through the account's level economy (installed by it).
    void InitPlayerEconomy(int ruvanLevel) override;
    static inline std::function<RuvanLevelEconomy(int level)> LevelEconomyOfLevel = [](int level) {
        RuvanLevelEconomy row;
        row.level = level;
        return row;
    };
    void InitPlayerStats(bool isRespawn);
    void SetSkinId(const std::string& skinId) override { _skinId = skinId; }
    void SetHumanPlayerTournamentEntryLevel(int level) override;
    void SetTeamId(int teamId) override;
    void ChangeDamageIncreaseRatio(int change);
    void AuthoritySetCanFire(bool canFire);
    void AuthoritySetSupershotChargeBar(int value);
    void AuthoritySetDamageOverTime(bool isActive);
    void AuthoritySetSurfaceArea(bool isInLimbo) override;
    void AuthorityKill(bool blockRespawn) override;
    void AuthoritySetFutureRespawn(float delay) override;
    void AuthorityTeleportPlayer(const glm::vec3& newPosition, float teleportDuration);
    void AuthorityResolveSurfacesTeleportConnection();
    void AuthoritySetReassignControlIfNeeded(Engine::Net::Connection& connection) override;
    void SetBotBrain(bool isActive) override;
    void EnableControls() override;
    void DisableControls() override;
    void EnableNavigator() override;
    void DisableNavigator() override;
    void ResetSpeed() override;
    int AuthorityCurrency() const override;
    void CreateCurrencyAroundPlayer(int amount, IPlayer* collector) override;
    void DeactivateInvincibility() override;
    void ClientInitOwner();
    // Places the entity (with its mover's collider out of the way) at a position and rotation.
    void PlaceAt(const glm::vec3& position, const glm::quat& rotation) override;
    void PlaceAt(const glm::vec3& position);

    Infrastructure::CallbackList<Player&> OnAttached;

    // ---- engine hooks
    void Awake() override;
    void OnDestroy() override;
    void Attached(Engine::Net::NetEntity& entity) override;

private:
    void Init();
    void InitWeapon();
    void ToggleAllPlayerEffects();
    void AuthorityOnPlayerDied(Player* shooter);
    void AuthorityRepositionAfterDeath();
    void AuthorityRespawn();
    void AuthorityEndTeleport(glm::vec3 newPosition);
    void RevokeControl();
    void ReassignControl();
    // The test that takes a human's control away at death and teleports.
    bool ShouldTakeControlAway() const;
    bool IsClientOnly() const;

    bool _canRespawn = false;
    float _authorityRespawnServerTime = 0.0f;
    Engine::Net::NetEntity* _entity = nullptr;
    Engine::Net::NetworkLayer* _layer = nullptr;
    PlayerController* _playerController = nullptr;
    IPlayerWeaponController* _weaponController = nullptr;
    IPlayerAnimator* _playerAnimator = nullptr;
    Engine::Physics::Collider* _closeSightCollider = nullptr;
    IBotBrainActivator* _botBrainActivator = nullptr;
    IPlayerTargetsManager* _targetsManager = nullptr;
    Engine::Physics::CharacterMover* _characterController = nullptr;
    std::unique_ptr<PlayerSuperShotChargeManager> _supershotChargeManager;
    HpChangedEvent _onDamageReceiverHpChanged;
    int _damageIncreaseRatio = 100;
    Engine::Physics::Collider* _collider = nullptr;
    uint32_t _authorityCurrentSurfaceArea = 0;
    const ::Ruvo::Data::RuvanData* _ruvanData = nullptr;
    RuvanLevelEconomy _currentRuvanLevelEconomy;
    std::string _playerName;
    bool _weaponWasInitialized = false;
    PlayerLifeManager* _lifeManager = nullptr;
    PlayerPositionManager* _positionManager = nullptr;
    PlayerVisibilityManager* _visibilityManager = nullptr;
    PlayerSpeedManager* _speedManager = nullptr;
    PlayerPickupsManager* _pickupsManager = nullptr;
    // The human connection that controlled the entity at the latest revoke that found one
    // (kept by id: a dropped connection's object goes away).
    Engine::Net::ConnectionId _controllerConnectionId = 0;
    bool _reassignControlOnSpawn = false;
    bool _reassignControlAfterTeleportation = false;
    std::unique_ptr<IPlayerAIWeightResolver> _weightResolver;
    IPlayerNavigator* _navigator = nullptr;
    bool _isNPC = false;
    bool _initialized = false;
    // The attach ran inside a match (an entity that attached before the match's manager existed
    // has it completed when the player entities registry starts listening).
    bool _attachCompleted = false;
    std::string _skinId;
    int _humanPlayerTournamentEntryLevel = 0;
    bool _humanPlayerTournamentEntryLevelSet = false;
    std::map<int, WeightCalculationData> _weightCalculationDataBySearcherID;
    SubtractiveRandom _weightRandom{0};
    Infrastructure::CallbackId _diedSubscription = 0;
    Engine::Net::NetState::CallbackId _teleportingCallback = 0;
};

}  // namespace Ruvo::Match
