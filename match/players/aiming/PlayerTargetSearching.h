#pragma once
// The player operations of the target searches: whether a player can fire at a position, and a
// bot's attack option (the generic searches are foundation's TargetSearchingUtils).
#include <span>

#include <glm/vec3.hpp>

namespace Engine {
class Transform;
}

namespace Ruvo::Match {

class Player;
class ProjectileData;
struct BotProjectileInfo;

struct PlayerAttackOptionsData {
    Player* Enemy = nullptr;
    glm::vec3 EnemyPosition{0.0f};
    bool CanFireRegularShot = false;
    bool CanFireSuperShot = false;
};

class PlayerTargetSearching {
public:
    using AttackOptionsData = PlayerAttackOptionsData;
    static constexpr AttackOptionsData EmptyTargetData{};

    static bool CanPlayerFireAtPosition(const Player& player, const glm::vec3& targetPosition,
                                        const glm::vec3& targetVelocity, const ProjectileData& projectileData,
                                        std::span<const Engine::Transform* const> targetTransforms);
    // The same over the bots' view of a projectile (its speed before the match multiplier).
    static bool CanPlayerFireAtPosition(const Player& player, const glm::vec3& targetPosition,
                                        const glm::vec3& targetVelocity, const BotProjectileInfo& projectile,
                                        std::span<const Engine::Transform* const> targetTransforms);
    // Authority (bots).
    static AttackOptionsData GetAttackOptions(Player& attacker);
};

}  // namespace Ruvo::Match
