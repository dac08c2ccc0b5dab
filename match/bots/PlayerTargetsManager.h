#pragma once
// A player's target store: for a bot, the blackboard of its tree (best enemy, pickup, crate,
// buff wall, locked door, teleporter, territory controller, base targets, grass search, camp
// and evasion); for everybody, the range queries the auto-aim uses too. Targets are weak: a
// destroyed object reads as none. One 256-entry pickup array is shared by all managers.
#include <array>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Object.h"
#include "match/bots/WeakTarget.h"

namespace Ruvo::Match::Bots {

class PlayerTargetsManager : public Engine::Component, public IPlayerTargetsManager {
public:
    static constexpr float SIGHT_RANGE = 10.0f;
    static constexpr float ATTACK_TARGET_SEARCH_WEAPON_DISTANCE_ADDON_RATIO = 1.5f;
    static constexpr float DEFAULT_PLAYERS_SEARCH_RADIUS = 15.0f;
    static constexpr float RAY_SEACH_POSITION_Y_OFFSET = 0.2f;
    static constexpr int NO_GRASS_GROUP_ID = -1;
    static constexpr size_t PICKUPS_ARRAY_SIZE = 256;

    void Bind(IBotPlayer& player) { _player = &player; }
    IBotPlayer* Owner() const { return _player; }

    // ---- slots
    IBotPlayer* BestEnemyTarget() const override { return _bestEnemyTarget.Get(); }
    void SetBestEnemyTarget(IBotPlayer* player) override { _bestEnemyTarget.Set(player); }
    IAuthorityPickup* BestPickup() const { return _bestPickup.Get(); }
    IAuthorityArenaCrate* BestArenaCrate() const { return _bestArenaCrate.Get(); }
    IBuffWall* BestBuffWall() const { return _bestBuffWall.Get(); }
    IAIWeightEntity* BestLockedDoor() const { return _bestLockedDoor.Get(); }
    IPlayerTeleporter* BestTeleporter() const { return _bestTeleporter.Get(); }
    void SetBestTeleporter(IPlayerTeleporter* t) { _bestTeleporter.Set(t); }
    ITerritoryController* BestTerritoryController() const { return _bestTerritoryController.Get(); }
    void SetBestTerritoryController(ITerritoryController* t) { _bestTerritoryController.Set(t); }
    ITeamBaseDropArea* TargetTeamBaseDropArea() const { return _targetTeamBaseDropArea.Get(); }
    void SetTargetTeamBaseDropArea(ITeamBaseDropArea* t) { _targetTeamBaseDropArea.Set(t); }
    Engine::Component* EnemyTeamBaseDropArea() const override {
        auto* area = _enemyTeamBaseDropArea.Get();
        return area ? &area->WeightComponent() : nullptr;
    }
    void SetEnemyTeamBaseDropArea(ITeamBaseDropArea* t) { _enemyTeamBaseDropArea.Set(t); }
    ITeamBaseStructure* BestEnemyBaseStructure() const { return _bestEnemyBaseStructure.Get(); }
    void SetBestEnemyBaseStructure(ITeamBaseStructure* s) { _bestEnemyBaseStructure.Set(s); }
    IBotPlayer* MyBaseBestAttacker() const { return _myBaseBestAttacker.Get(); }
    void SetMyBaseBestAttacker(IBotPlayer* p) { _myBaseBestAttacker.Set(p); }
    int SearchEnemyGrassGroupId() const { return _searchEnemyGrassGroupId; }
    uint32_t SearchEnemyGrassGroupLayerMaskValue = 0;
    float FiringRange() const override { return SIGHT_RANGE; }

    // ---- modes
    void ActivateEvasion(glm::vec3 evadeToPosition);
    void DeactivateEvasion() override { _attackEvasionActive = false; }
    bool AttackEvasionActive() const { return _attackEvasionActive; }
    glm::vec3 AttackEvasionPosition() const { return _attackEvasionPosition; }
    void ActivateCampInGrass(glm::vec3 campPosition);
    void SetReachedCampInGrass();
    void DeactivateCampInGrass() override { _campInGrassActive = false; }
    bool CampInGrassActive() const { return _campInGrassActive; }
    bool CampInGrassReachedCamp() const { return _campInGrassActive && _campInGrassReachedCamp; }
    glm::vec3 CampInGrassPosition() const { return _campInGrassPosition; }
    float CampInGrassStartTime() const { return _campInGrassStartTime; }
    void ResetSearchEnemyGrassGroupId() { _searchEnemyGrassGroupId = NO_GRASS_GROUP_ID; }

    // ---- computing setters
    void SetBestArenaCrate();
    void SetBestBuffWall();
    void SetBestPickup();
    void SetBestLockedDoor();
    void SetSearchEnemyGrassGroupId(bool onlyIfEmpty);
    // Base busters: the living enemy structure strictly nearest (from 9999), or none.
    void SetBestEnemyBaseStructure();

    // ---- queries
    IBotPlayer* GetClosestEnemyInVisionRange(bool forceLOS) override;
    IBotPlayer* GetClosestEnemyInAttackRange(bool requireLineOfSight) override;
    IBotPlayer* GetClosestEnemyInPositionAndRadius(glm::vec3 searchPosition, float radius) override;
    Engine::Component* GetClosestCrate(float searchDistance, bool forceLOS, int teamId) override;
    Engine::Component* GetClosestBuffWall(float searchDistance, bool forceLOS) override;
    // The nearest of the arena's robots within the distance of the search position.
    Engine::Component* GetClosestNonePlayerEntity(float searchDistance, bool forceLOS) override;
    Engine::Component* GetClosestTerritoryController(float searchDistance, bool forceLOS) override;
    Engine::Component* GetTargetBaseStructure(float searchDistance, bool forceLOS) override;
    bool IsEnemyBaseInAttackRangeAndHasCoins(bool forceLineOfSight) override;
    // Memoised per fixed step: the five attack resolvers of one resolution ask it in turn.
    bool CanFireAtClosestEnemy() override;

    // The first strictly heaviest entity (from 0), over the first `count` entries.
    template <class T>
    T* GetEntityWithHighestWeight(T* const* entities, size_t count, bool forceSameSurfaceLayer) {
        T* best = nullptr;
        float bestWeight = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            if (!entities[i]) continue;
            const float w = entities[i]->GetAIWeight(*_player, false, forceSameSurfaceLayer);
            if (w > bestWeight) {
                bestWeight = w;
                best = entities[i];
            }
        }
        return best;
    }

    // A death anywhere in the match (authority): every manager whose best enemy target or whose
    // base's best attacker is the dead player clears that slot (its bot's enemy setter searches
    // again at once), and every manager stops camping and evading, whoever died.
    static void OnAnyPlayerDied(const IBotPlayer& dead);

    void Awake() override;
    void OnDestroy() override;

private:
    glm::vec3 SearchPosition() const;
    IBotPlayer* ClosestEnemy(glm::vec3 position, float radius, bool lineOfSight, float thickness);

    IBotPlayer* _player = nullptr;
    WeakTarget<IAuthorityPickup> _bestPickup;
    WeakTarget<IAuthorityArenaCrate> _bestArenaCrate;
    WeakTarget<IBuffWall> _bestBuffWall;
    bool _campInGrassActive = false;
    glm::vec3 _campInGrassPosition{0.0f};
    bool _campInGrassReachedCamp = false;
    float _campInGrassStartTime = 0.0f;
    WeakTarget<IBotPlayer> _bestEnemyTarget;
    WeakTarget<IBotPlayer> _myBaseBestAttacker;
    WeakTarget<ITeamBaseDropArea> _targetTeamBaseDropArea;
    WeakTarget<ITeamBaseDropArea> _enemyTeamBaseDropArea;
    WeakTarget<IPlayerTeleporter> _bestTeleporter;
    WeakTarget<ITerritoryController> _bestTerritoryController;
    WeakTarget<IAIWeightEntity> _bestLockedDoor;
    WeakTarget<ITeamBaseStructure> _bestEnemyBaseStructure;
    bool _attackEvasionActive = false;
    glm::vec3 _attackEvasionPosition{0.0f};
    int _searchEnemyGrassGroupId = NO_GRASS_GROUP_ID;
    double _canFireMemoTime = -1.0;
    bool _canFireMemo = false;

    std::vector<IAuthorityArenaCrate*> _crates;
    std::vector<IBuffWall*> _walls;
    std::vector<IBotPlayer*> _found;
    std::vector<ITeamBaseStructure*> _structures;
    static inline std::array<IAuthorityPickup*, PICKUPS_ARRAY_SIZE> _pickups{};
    static inline std::vector<PlayerTargetsManager*> _all;
};

}  // namespace Ruvo::Match::Bots
