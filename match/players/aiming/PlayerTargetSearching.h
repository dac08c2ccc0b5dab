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

class PlayerTargetSearching {
public:
    struct AttackOptionsData {
        Player* Enemy = nullptr;
        glm::vec3 EnemyPosition{0.0f};
        bool CanFireRegularShot = false;
        bool CanFireSuperShot = false;
    };
    static constexpr AttackOptionsData EmptyTargetData{};

    static bool CanPlayerFireAtPosition(const Player& player, const glm::vec3& targetPosition,
                                        const glm::vec3& targetVelocity, const ProjectileData& projectileData,
                                        std::span<const Engine::Transform* const> targetTransforms);
    // Authority (bots).
    static AttackOptionsData GetAttackOptions(Player& attacker);
};

}  // namespace Ruvo::Match
