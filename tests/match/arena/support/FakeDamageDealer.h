#pragma once
// A damage dealer of a given team and nothing else: no weapon, no collider, at the origin.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match::Testing {

struct FakeDamageDealer : IDamageDealer {
    explicit FakeDamageDealer(int teamId = 1) : team(teamId) {}
    int team;
    const WeaponData* Weapon() const override { return nullptr; }
    Engine::Physics::Collider* Collider() override { return nullptr; }
    glm::vec3 Position() const override { return glm::vec3(0.0f); }
    int TeamId() const override { return team; }
    glm::vec3 BulletSpawnPosition(const glm::quat&) const override { return glm::vec3(0.0f); }
    glm::vec3 ArtillerySpawnPosition(const glm::quat&) const override { return glm::vec3(0.0f); }
};

}  // namespace Ruvo::Match::Testing
