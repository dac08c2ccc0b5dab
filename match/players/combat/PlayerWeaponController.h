#pragma once
// The weapon controller on every player entity: the character's clip and reload, the player's
// damage bonuses and its replicated CanFire.
#include "match/players/PlayerParts.h"
#include "match/players/combat/WeaponController.h"

namespace Ruvo::Match {

class Player;

class PlayerWeaponController : public WeaponController, public IPlayerWeaponController {
public:
    void Bind(Player& player) { _player = &player; }
    Player* GetPlayer() const { return _player; }

    // IPlayerWeaponController
    void Initialize(const WeaponData* weapon, int clipSize, float reloadTime) override {
        WeaponController::Initialize(weapon, clipSize, reloadTime);
    }
    void AuthorityRefillClip() override { AuthorityAndClientFillClipAndResetReloadTime(); }

    bool CanFireRegularShot() const;
    bool CanFireSuperShot() const;
    // A refused local request: for a regular shot with an empty clip, the empty-clip feedback.
    void ClientAttackFailed(bool isSuperShot);
    // How often the empty-clip feedback ran (the HUD's no-ammo effect reads it).
    int EmptyClipFeedbackCount() const { return _emptyClipFeedbackCount; }

    void AuthorityAttackPerformed() override;
    void ClientAttackPerformed(bool isSuperShot) override;
    void AuthoritySetCanFire(bool canFire) override;
    bool IsAlive() const override;
    Engine::Net::NetEntity* Entity() const override;
    void ReloadComplete() override;
    int32_t GetDamageIncreaseRatio(bool isSuperShot) const override;
    void UpdateExtension() override {}
    IDamageDealer* DamageDealer() const override;

private:
    Player* _player = nullptr;
    int _emptyClipFeedbackCount = 0;
};

}  // namespace Ruvo::Match
