// The player's answers to the registry's client view, over its own managers.
#include "match/players/PlayerAnimator.h"

#include "match/players/Player.h"
#include "match/players/PlayerCloseSight.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerFireController.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerParts.h"

namespace Ruvo::Match {

void Player::SetModelVisible(bool visible) {
    _modelVisible = visible;
    auto* animator = dynamic_cast<::Ruvo::Match::PlayerAnimator*>(_playerAnimator);
    if (ICharacterModel* model = animator ? animator->CharacterModel() : nullptr)
        model->SetVisibility(visible ? CharacterVisibilityType::CompletelyVisible : CharacterVisibilityType::CompletelyHidden);
}

void Player::RefillClipAndResetReload() {
    if (_weaponController) _weaponController->AuthorityRefillClip();
}

void Player::StartLocalHitPointTracker() {
    if (_lifeManager) _lifeManager->ActivateLocalHPTracker();
}

void Player::InitializeOwnerSide() {
    if (_playerController) _playerController->ClientInitOwner();
    PlayerCloseSight::Attach(*this);
    ClientInitOwner();
    // The attack sticks and their aiming helpers (the movement stick is the controller's).
    if (auto* fire = GetGameObject().GetComponent<PlayerFireController>()) fire->BindUserJoysticks();
}

}  // namespace Ruvo::Match
