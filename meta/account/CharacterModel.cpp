/*
 * Plays the looks of a match character: animator triggers, the held weapon, the muzzle flash, the
 * turn towards shots, the hit flash and fading. Several calls only set a target or a start time,
 * and Update then works it off frame by frame. Alphas, flash values and on/off switches go to one
 * cached renderer list, rebuilt when a weapon goes into the hand and filled in Start if still
 * empty. The list holds plain pointers, so renderers added in other ways are not written until the
 * next caching.
 */
#include "meta/account/CharacterModel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RendererUtils.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/MatchService.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"

namespace Ruvo::Account {

void CharacterModel::Start() {
    if (auto* helper = _animatorHelper.Get()) {
        // The callbacks capture a handle rather than this, because they may fire after the
        // component is gone; the handle then yields null and nothing happens. This one sets back
        // the bool that UseAbility clears.
        Engine::Handle<CharacterModel> self(this);
        _abilityCompleteId = helper->OnAbilityAnimationComplete.Add([self] {
            if (auto* model = self.Get())
                if (auto* animator = model->_animator.Get()) animator->SetBool(model->_weaponVisibleBoolName, true);
        });
    }
    SetSpeed(0.0f);
    // A character without a weapon model still flashes, fades and hides its own renderers.
    if (_cachedRenderers.empty()) CacheRenderers(nullptr);
    Engine::Handle<CharacterModel> self(this);
    Match::MatchService::ClientRegisterForBasicAssetsLoaded([self] {
        if (auto* model = self.Get()) model->ScaleModel();
    });
}

void CharacterModel::ScaleModel() {
    if (ProcessRole::IsDedicatedServer()) return;
    const std::string& matchType = Infrastructure::Services::MatchContext::LastStartedMatchTypeId();
    float scale = Match::MatchSettingsStore::GetMatchSettings(TournamentContext::IsTournamentContext(), matchType)
                      .PlayerModelsScale;
    // A scale of 0 counts as not set and becomes 1; used as it is, it would shrink the model to
    // nothing.
    if (scale == 0.0f) scale = 1.0f;
    if (auto* model = _modelTransform.Get()) model->GetTransform().SetLocalScale(glm::vec3(scale));
}

void CharacterModel::OnDestroy() {
    if (auto* helper = _animatorHelper.Get()) helper->OnAbilityAnimationComplete.Remove(_abilityCompleteId);
}

Engine::GameObject* CharacterModel::MuzzleFlash() const {
    auto* weapon = _currentWeaponModel.Get();
    return weapon ? weapon->MuzzleFlashSceneObject() : nullptr;
}

void CharacterModel::SetSpeed(float speed) {
    if (auto* animator = _animator.Get()) animator->SetFloat("Speed", speed);
}

void CharacterModel::InstantiateWeaponModel(const std::string& weaponModel) {
    auto* joint = _weaponJoint.Get();
    // An unknown template is logged and leaves the present weapon and its name as they were.
    if (!Engine::SceneManager::HasTemplate(weaponModel)) {
        Engine::Log::Error("No weapon model " + weaponModel);
        return;
    }
    Engine::GameObject* weapon = Engine::SceneManager::Instantiate(weaponModel, joint ? joint : &GetGameObject());
    InstantiateWeaponModel(*weapon);
    // Must come after the overload, which stores the object's own name; here the template name has
    // to win.
    _currentWeaponModelName = weaponModel;
}

void CharacterModel::InstantiateWeaponModel(Engine::GameObject& weapon) {
    if (auto* joint = _weaponJoint.Get(); joint && weapon.Parent() != joint) weapon.SetParent(joint, false);
    // A weapon without a WeaponModel component leaves this handle empty, and MuzzleFlash then
    // returns null.
    _currentWeaponModel = Engine::Handle<Match::WeaponModel>(weapon.GetComponent<Match::WeaponModel>());
    _currentWeaponModelName = weapon.Name();
    CacheRenderers(&weapon);
    if (Engine::GameObject* flash = MuzzleFlash()) {
        // Read before the flash changes parent and written back afterwards, so the flash keeps the
        // local rotation it had under the weapon.
        const glm::quat rotation = flash->GetTransform().LocalRotation();
        if (auto* container = _muzzleFlashContainer.Get()) flash->SetParent(container, false);
        flash->GetTransform().SetLocalPosition(MUZZLE_FLASH_LOCAL_SPAWN_POINT);
        flash->GetTransform().SetLocalRotation(rotation);
    }
}

void CharacterModel::CacheRenderers(Engine::GameObject* weapon) {
    Engine::GameObject* root = _modelTransform.Get() ? _modelTransform.Get() : &GetGameObject();
    _cachedRenderers = Engine::RendererUtils::GetRenderers(*root);
    // A weapon under the model root was already found by the scan above, so only renderers not yet
    // listed are added.
    if (weapon)
        for (auto* r : Engine::RendererUtils::GetRenderers(*weapon))  // a hand outside the scaled model
            if (std::find(_cachedRenderers.begin(), _cachedRenderers.end(), r) == _cachedRenderers.end())
                _cachedRenderers.push_back(r);
    // Taken from the renderers themselves, because SetRenderersVisible skips its work when this
    // flag already matches. One enabled renderer is enough to count as on.
    _isLastVisibleState = std::any_of(_cachedRenderers.begin(), _cachedRenderers.end(),
                                      [](Engine::Renderer* r) { return r && r->Enabled(); });
    // Without game data the earlier duration stays, at first 0, and Update then ends a flash on
    // its next pass.
    if (auto* data = Data::GameData::Instance()) _flashDuration = data->InGameMaterialAnimationData().HitFlashDuration();
    WriteAlphas();
}

void CharacterModel::ActivateShootingAnimation(float localRotationY, float shootingDuration, bool isSupershot,
                                               bool showMuzzleFlash) {
    if (ProcessRole::IsDedicatedServer()) return;
    if (auto* animator = _animator.Get()) animator->SetTrigger(isSupershot ? _superShotTriggerName : _shootTriggerName);
    // The flash sits at (0, 1, 1) in the container, so turning the container swings it around the
    // character: at 90 degrees it lands at (1, 1, 0).
    if (auto* container = _muzzleFlashContainer.Get())
        container->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(localRotationY), glm::vec3(0, 1, 0)));
    if (showMuzzleFlash)
        if (auto* weapon = _currentWeaponModel.Get()) weapon->ShowMuzzleFlash();
    auto* helper = _animatorHelper.Get();
    if (!helper) return;
    const CharacterAnimationData& curves = _characterAnimationData;
    // A shot without a duration relies on its curves to return the torso, so a pending burst end
    // is dropped; otherwise Update would cut into this tween.
    if (shootingDuration <= 0.0f) {
        _burstEndTime.reset();
        helper->StartTorsoTween(localRotationY, curves.BackAndForthTorsoRotationCurve, true, true);
        helper->StartLayerWeightTween(curves.BackAndForthWeightCurve, true);
    } else {
        helper->StartTorsoTween(localRotationY, curves.TowardsTorsoRotationCurve, false, true);
        helper->StartLayerWeightTween(curves.ActivateWeightCurve, true);
        // The torso stays turned until Update passes this time: a 0.5 second burst begun at 12.0
        // ends at 12.5. Another burst before then moves the end back.
        _burstEndTime = Engine::Time::GameTime() + shootingDuration;
    }
}

void CharacterModel::ActivateReloadAnimation() {
    if (auto* helper = _animatorHelper.Get()) helper->StartLayerWeightTween(_characterAnimationData.BackAndForthWeightCurve, true);
    if (auto* animator = _animator.Get()) animator->SetTrigger(_reloadTriggerName);
}

void CharacterModel::UseAbility() {
    if (auto* animator = _animator.Get()) {
        // The weapon bool stays false until the helper reports the end of the ability animation to
        // the callback added in Start.
        animator->SetTrigger(_abilityTriggerName);
        animator->SetBool(_weaponVisibleBoolName, false);
    }
}

void CharacterModel::HitEffect() {
    // A hit during a running flash restarts it at full strength; Update does the fading.
    _flashStartTime = Engine::Time::GameTime();
    Engine::RendererUtils::SetColor(_cachedRenderers, FLASH_COLOR_PROPERTY, _flashColor);
    Engine::RendererUtils::SetFloat(_cachedRenderers, FLASH_PROPERTY, 1.0f);
}

bool CharacterModel::IsCharacterVisible() const {
    return std::any_of(_cachedRenderers.begin(), _cachedRenderers.end(),
                       [](const Engine::Renderer* r) { return r && r->IsVisible(); });
}

void CharacterModel::SetVisibility(CharacterVisibilityType visibilityType) {
    // The type starts as CompletelyHidden, so without the extra flag a first request to hide would
    // look like no change and leave the renderers on.
    if (_visibilityApplied && visibilityType == _currentVisibilityType) return;
    _visibilityApplied = true;
    switch (visibilityType) {
        case CharacterVisibilityType::CompletelyHidden:
            // Both alphas go back to 1 while hidden, so a later switch to CompletelyVisible shows
            // the character at once, without a fade in.
            _currentModelAlpha = 1.0f;
            _currentOutlineAlpha = 1.0f;
            WriteAlphas();
            SetRenderersVisible(false);
            break;
        case CharacterVisibilityType::CompletelyVisible:
        case CharacterVisibilityType::TransparentWithOutline:
            SetRenderersVisible(true);
            break;
        case CharacterVisibilityType::TransparentWithoutOutline:
            // The renderers go off immediately, but Update keeps lowering the alphas towards 0, so
            // coming back from this state fades in.
            SetRenderersVisible(false);
            break;
    }
    _currentVisibilityType = visibilityType;
}

void CharacterModel::SetRenderersVisible(bool visible) {
    if (_isLastVisibleState == visible) return;
    for (Engine::Renderer* r : _cachedRenderers) {
        if (!r) {
            Engine::Log::Info("renderer is null");
            continue;
        }
        r->SetEnabled(visible);
    }
    _isLastVisibleState = visible;
}

void CharacterModel::WriteAlphas() {
    Engine::RendererUtils::SetFloat(_cachedRenderers, ALPHA_PROPERTY, _currentModelAlpha);
    Engine::RendererUtils::SetFloat(_cachedRenderers, OUTLINE_ALPHA_PROPERTY, _currentOutlineAlpha);
}

void CharacterModel::Update() {
    // Ends a burst once: the time is cleared first, then the torso turns back to 0 degrees and the
    // layer weight follows its deactivating curve.
    if (_burstEndTime && Engine::Time::GameTime() >= *_burstEndTime) {
        _burstEndTime.reset();
        if (auto* helper = _animatorHelper.Get()) {
            helper->StartTorsoTween(0.0f, _characterAnimationData.ForwardTorsoRotationCurve, true, false);
            helper->StartLayerWeightTween(_characterAnimationData.DeactivateWeightCurve, true);
        }
    }
    float surface = 1.0f, outline = 1.0f;
    if (_currentVisibilityType == CharacterVisibilityType::TransparentWithOutline) {
        surface = 0.5f;
        outline = 0.6f;
    } else if (_currentVisibilityType == CharacterVisibilityType::TransparentWithoutOutline) {
        surface = 0.0f;
        outline = 0.0f;
    }
    // Alphas change by 2 per second: a 0.02 second frame moves them by 0.04, and 1.0 reaches 0.5
    // in a quarter of a second. The min and max stop a step from passing the target.
    const float step = TRANSPARENCY_SPEED_FACTOR * Engine::Time::DeltaTime();
    const auto toward = [step](float current, float target) {
        return current < target ? std::min(target, current + step) : std::max(target, current - step);
    };
    _currentModelAlpha = toward(_currentModelAlpha, surface);
    _currentOutlineAlpha = toward(_currentOutlineAlpha, outline);
    WriteAlphas();
    if (_flashStartTime) {
        const double elapsed = Engine::Time::GameTime() - *_flashStartTime;
        // Falls in a straight line: with a duration of 0.2, 0.05 seconds after the hit gives 0.75.
        // A duration of 0 gives 0 and avoids the division.
        const float amount = _flashDuration > 0.0f ? 1.0f - static_cast<float>(elapsed / _flashDuration) : 0.0f;
        Engine::RendererUtils::SetFloat(_cachedRenderers, FLASH_PROPERTY, std::max(0.0f, amount));
        // Cleared only after the 0 has been written, so the renderers are not left with a remnant
        // of the flash.
        if (amount <= 0.0f) _flashStartTime.reset();
    }
}

}  // namespace Ruvo::Account
