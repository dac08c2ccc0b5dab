#pragma once
// The presentation side of a player entity: the character model in the player's skin, hit
// flashes with damage numbers, reload animations, other players' firing animations, and what
// the local player may see of it (hidden after death, transparent in grass). On the dedicated
// server it only answers the spawn points.
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "contracts/account/ICharacterModel.h"
#include "engine/core/Object.h"
#include "match/players/PlayerParts.h"

namespace Ruvo::Match {

class Player;

class PlayerAnimator : public Engine::Component, public IPlayerAnimator {
public:
    static constexpr glm::vec3 BULLET_LOCAL_SPAWN_POINT{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 ARTILLERY_LOCAL_SPAWN_POINT{0.0f, 1.0f, 1.0f};

    // What a presenting process shows of a player (the order of the rules matters).
    struct VisibilityInputs {
        bool IsHiddenDueToDeath = false;
        bool IsVisible = true;
        bool IsLocalPlayer = false;
        bool IsInsideGrass = false;
        bool LocalClientSeesAnyway = false;
    };
    static CharacterVisibilityType ChooseVisibility(const VisibilityInputs& inputs);
    // Friendly; or in grass with the local player alive and nearer than the grass visibility
    // distance; or followed by the spectating camera.
    static bool LocalClientSeesAnyway(bool isFriendly, bool isInsideGrass, bool localPlayerAlive, float distance,
                                      float grassVisibilityDistance, bool followedByCamera);

    void Bind(Player& player) { _player = &player; }
    void SetCharacterModel(ICharacterModel* model) { _characterModel = model; }
    ICharacterModel* CharacterModel() const { return _characterModel; }

    glm::vec3 BulletSpawnPosition(const glm::quat& aimRotation) const;
    glm::vec3 ArtillerySpawnPosition(const glm::quat& aimRotation) const;

    // IPlayerAnimator
    void SetCharacter(const std::string& ruvanId) override { _ruvanId = ruvanId; }
    // On a client, the first time: the model of the player's look (its match skin's model, else
    // the character's own) under this object, with the look's weapon (the skin's, else the
    // weapon's own) in its hand. A look without a registered template leaves no model.
    void SetWeapon(const WeaponData* weapon, const ::Ruvo::Data::RuvanData& character) override;

    void HandlePlayerAttackAnimation(const glm::vec3& aimPosition, bool isSuperShot);
    void ClientHidePlayerWhenKilled();
    void ClientShowPlayerWhenRespawned();
    bool IsHiddenDueToDeath() const { return _isHiddenDueToDeath; }
    // The HP change of the replicated state: a drop shows the damage number and the hit flash.
    // A presenting process follows the state's "HP" from the weapon's set-up on (the player in
    // view when the match camera has its position on screen).
    void HpChanged(int hp, bool inCameraView);
    int LastHp() const { return _lastHp; }
    int LastDamageText() const { return _lastDamageText; }

private:
    void FollowReplicatedHp();
    void ReplicatedHpChanged();

    Player* _player = nullptr;
    bool _followsHp = false;
    ICharacterModel* _characterModel = nullptr;
    const WeaponData* _weapon = nullptr;
    std::string _ruvanId;
    int _lastHp = 0;
    int _lastDamageText = 0;
    bool _isHiddenDueToDeath = false;
};

}  // namespace Ruvo::Match
