#pragma once
// The component that makes one networked player entity a combatant. One exists per match slot
// on the authority (human or bot) and, replicated, on every client. It sits over the replicated
// state IPlayer (the authority writes it, every client reads it), gathers the entity's managers,
// initialises them at attach, answers the combat interfaces, and carries out on the authority
// death, limbo, respawn, teleport and the hand-over of control between a bot brain and a human
// connection.
#include <map>
#include <memory>
#include <string>

#include "contracts/players/IMatchPlayer.h"
#include "engine/core/Object.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/EntityBehaviour.h"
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
namespace Ruvo::Match::Net {
class PlayerConnectionToken;
}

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
class WeaponData;

class Player : public Engine::Component,
               public IDamageReceiver,
               public IDamageDealer,
               public IMatchPlayer,
               public Engine::Net::IEntityBehaviour {
public:
    static constexpr int PLAYER_ID_NOT_SET = 0;
    static constexpr int LOCAL_PLAY_USER_PLAYER_ID = 1;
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

    // ---- set-up (the entity template's set-up hook, before attach)
    // Binds the component to its entity and the layer that holds it (null in tests without a
    // layer: control hand-overs then do nothing).
    void BindEntity(Engine::Net::NetEntity& entity, Engine::Net::NetworkLayer* layer);
    void SetWeaponController(IPlayerWeaponController* controller) { _weaponController = controller; }
    void SetAnimator(IPlayerAnimator* animator) { _playerAnimator = animator; }
    void SetTargetsManager(IPlayerTargetsManager* targets) { _targetsManager = targets; }
    void SetCloseSightCollider(Engine::Physics::Collider* collider) { _closeSightCollider = collider; }
    Engine::Net::NetEntity* Entity() const { return _entity; }
    // The replicated state; only valid once bound.
    Net::IPlayer State() const;

    // ---- getters
    int Id() const;
    bool IsAttached() const override;
    bool IsAlive() const override;
    int32_t HP() const override;
    int32_t HPMax() const override;
    bool IsWounded() const { return HP() < HPMax(); }
    bool IsScared() const;
    bool IsInvulnerable() const;
    int TeamId() const override;
    bool IsTeleporting() const;
    bool HasControl() const;
    bool IsLocalPlayerInLocalPlay() const;
    bool IsBot() const;
    const Data::RuvanData* RuvanData() const { return _ruvanData; }
    std::string RuvanName() const;
    const WeaponData* Weapon() const override;
    float GetHitRadius() const;
    static constexpr float NavigationColliderRadius() { return NAVIGATION_COLLIDER_RADIUS; }
    float InvincibilityDuration() const;
    const Net::PlayerConnectionToken* ConnectionToken() const;
    const std::string& PlayerName() const { return _playerName; }
    const std::string& SkinId() const { return _skinId; }
    bool IsNPC() const { return _isNPC; }
    int AuthorityDamageIncreaseRatio() const { return _damageIncreaseRatio; }
    int AuthorityCurrentSurfaceArea() const { return _authorityCurrentSurfaceArea; }
    const RuvanLevelEconomy& AuthorityRuvanLevelEconomy() const { return _currentRuvanLevelEconomy; }
    float HumanPlayerTournamentEntryLevel() const { return static_cast<float>(_humanPlayerTournamentEntryLevel); }
    bool HumanPlayerTournamentEntryLevelSet() const { return _humanPlayerTournamentEntryLevelSet; }
    // The remembered human connection (0: none).
    Engine::Net::ConnectionId RememberedControllerConnectionId() const { return _controllerConnectionId; }
    bool ReassignControlOnSpawn() const { return _reassignControlOnSpawn; }
    bool ReassignControlAfterTeleportation() const { return _reassignControlAfterTeleportation; }

    PlayerController* GetPlayerController() const { return _playerController; }
    IPlayerWeaponController* WeaponController() const { return _weaponController; }
    IPlayerAnimator* PlayerAnimator() const { return _playerAnimator; }
    Engine::Physics::Collider* CloseSightCollider() const { return _closeSightCollider; }
    IPlayerTargetsManager* TargetsManager() const { return _targetsManager; }
    IBotBrainActivator* BotBrainActivator() const { return _botBrainActivator; }
    IPlayerNavigator* Navigator() const { return _navigator; }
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

    // ---- bots: the AI weight, cached per searcher
    float GetAIWeight(Player& searcher, bool isFriendly, bool forceSameSurfaceLayer);
    float EditorLatestWeight() const;
    int EditorCurrency() const;

    // ---- operations
    void InitPlayerEconomy(const RuvanLevelEconomy& row);
    void InitPlayerStats(bool isRespawn);
    void SetSkinId(std::string skinId) { _skinId = std::move(skinId); }
    void SetHumanPlayerTournamentEntryLevel(int level);
    void SetTeamId(int teamId);
    void ChangeDamageIncreaseRatio(int change);
    void AuthoritySetCanFire(bool canFire);
    void AuthoritySetSupershotChargeBar(int value);
    void AuthoritySetDamageOverTime(bool isActive);
    void AuthoritySetSurfaceArea(bool isInLimbo);
    void AuthorityKill(bool blockRespawn);
    void AuthoritySetFutureRespawn(float delay);
    void AuthorityTeleportPlayer(const glm::vec3& newPosition, float teleportDuration);
    void AuthorityResolveSurfacesTeleportConnection();
    void AuthoritySetReassignControlIfNeeded(Engine::Net::Connection& connection);
    void SetBotBrain(bool isActive);
    void EnableControls();
    void DisableControls();
    void ClientInitOwner();
    // Places the entity (with its mover's collider out of the way) at a position and rotation.
    void PlaceAt(const glm::vec3& position, const glm::quat& rotation);
    void PlaceAt(const glm::vec3& position);

    bool CanRespawn = false;
    float AuthorityRespawnServerTime = 0.0f;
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
    int _authorityCurrentSurfaceArea = 0;
    const Data::RuvanData* _ruvanData = nullptr;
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
    std::string _skinId;
    int _humanPlayerTournamentEntryLevel = 0;
    bool _humanPlayerTournamentEntryLevelSet = false;
    std::map<int, WeightCalculationData> _weightCalculationDataBySearcherID;
    Infrastructure::CallbackId _diedSubscription = 0;
    Engine::Net::NetState::CallbackId _teleportingCallback = 0;
};

}  // namespace Ruvo::Match
