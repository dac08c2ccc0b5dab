#pragma once
// What a tapped shot is aimed at: the best-scored candidate among the nearest enemy player,
// enemy base structure, non-player entity, crate, buff wall, territory controller and the
// enemy team's base, staying on the last player target while it is much weaker than the new
// one. The client runs it to aim its own shot at once; the authority runs it again for the
// auto-aim request and fires at its own answer.
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class Player;
class IDamageReceiver;

class PlayerAutoAimResolver : public Engine::Component {
public:
    static constexpr float AUTOAIM_BASE_STRUCTURE_SCORE_PENALTY_RATIO = 1.0f;
    static constexpr float AUTOAIM_CRATE_SCORE_PENALTY_RATIO = 2.0f;
    static constexpr float AUTOAIM_BUFF_WALL_SCORE_PENALTY_RATIO = 3.0f;
    static constexpr float AUTOAIM_NONE_PLAYER_ENTITY_SCORE_PENALTY_RATIO = 1.0f;
    static constexpr float AUTOAIM_TERRITORY_CONTROLLER_SCORE_PENALTY_RATIO = 1.0f;
    static constexpr float AUTOAIM_ENEMY_BASE_SCORE_PENALTY_RATIO = 1.5f;
    static constexpr float AUTOAIM_HP_RATIO_DIFFERENCE_TO_KEEP_PREVIOUS_PLAYER_TARGET = 0.4f;
    static constexpr float DEFAULT_AIM_POSITION_DISTANCE = 10.0f;
    static constexpr float MAX_TIME_TO_KEEP_TARGETING_LAST_AUTOAIM_TARGET = 3.0f;
    static constexpr float FALLBACK_SEARCH_RANGE = 15.0f;

    struct AutoAimSortData {
        float Score = 0.0f;
        IDamageReceiver* Target = nullptr;
        Player* PlayerTarget = nullptr;  // set when the target is a player
    };
    struct UserAttackTargetData {
        glm::vec3 Position{0.0f};
        glm::vec3 Velocity{0.0f};
    };
    // One candidate of each kind (none: absent) and the enemy base test.
    struct Candidates {
        Player* EnemyPlayer = nullptr;
        IDamageReceiver* BaseStructure = nullptr;
        IDamageReceiver* NonePlayerEntity = nullptr;
        IDamageReceiver* Crate = nullptr;
        IDamageReceiver* BuffWall = nullptr;
        IDamageReceiver* TerritoryController = nullptr;
        IDamageReceiver* EnemyBase = nullptr;
        bool EnemyBaseInRangeWithCurrency = false;
        bool HasPrimary() const {
            return EnemyPlayer || BaseStructure || NonePlayerEntity || EnemyBaseInRangeWithCurrency || TerritoryController;
        }
        bool Any() const { return HasPrimary() || Crate || BuffWall; }
    };
    struct CandidateQuery {
        bool RequireLineOfSight = true;
        float Range = 0.0f;
        // The enemy player's own range: 1.5 x the regular distance, or the fallback range.
        float PlayerRange = 0.0f;
        int TeamId = -1;
        bool IncludeCratesAndBuffWalls = true;
    };
    // The match's target queries (the player's targets manager and the arena's managers).
    using CandidateSource = std::function<Candidates(Player& shooter, const CandidateQuery& query)>;
    using LineOfSightBlocked = std::function<bool(const glm::vec3& from, const glm::vec3& to, float radius)>;

    static void SetCandidateSource(CandidateSource source) { CandidateSourceSlot() = std::move(source); }
    static void SetLineOfSightBlocked(LineOfSightBlocked check) { LineOfSightSlot() = std::move(check); }

    void Bind(Player& player) { _player = &player; }

    UserAttackTargetData GetUserAttackAutoAimTarget(bool requireLineOfSight, bool isSuperShot, int teamId);
    std::vector<AutoAimSortData> GetAutoAimScoreList(const Candidates& candidates) const;
    UserAttackTargetData GetUserAttackAutoAimTargetSub(const std::vector<AutoAimSortData>& scoreSorting,
                                                       bool requireLineOfSight);
    bool ShouldStickToLastAutoaimTargetPlayer(Player* newAutoaimPlayerTarget, IDamageReceiver* newTarget,
                                              bool requireLineOfSight);
    UserAttackTargetData GetUserAttackTargetData(const AutoAimSortData& target) const;
    UserAttackTargetData DefaultAimPosition() const;
    void PlayerDiedCallback(Player& player);

    Player* LastAutoAimTargetPlayer() const { return _lastAutoAimTargetPlayer.Get(); }

private:
    static CandidateSource& CandidateSourceSlot();
    static LineOfSightBlocked& LineOfSightSlot();

    Player* _player = nullptr;
    Engine::Handle<Player> _lastAutoAimTargetPlayer;
    float _lastAutoAimTargetAttackTime = 0.0f;
};

}  // namespace Ruvo::Match
