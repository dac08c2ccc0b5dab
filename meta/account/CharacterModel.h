#pragma once
// The component at the root of a character's match model: the animator, the weapon in the
// hand, the muzzle flash, the upper body turning towards shots, the hit flash and the fading
// in grass or when hidden. Its renderers' property blocks carry the surface alpha
// ("_Alpha"), the outline alpha ("_OutlineAlpha") and the hit flash (its amount "_FlashAmount",
// from 1 down to 0 over the game's hit-flash duration, towards the colour "_FlashColor").
//
// Visibility: hidden and the transparent-without-outline look really switch the renderers
// off, the model knows its renderers' real state (taken when the weapon is in, or at the start
// of a model that has no weapon yet), and the first
// visibility asked for is always applied, so a hidden or dead player is never drawn at full
// alpha.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "contracts/account/ICharacterModel.h"
#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "match/players/AnimatorHelper.h"
#include "match/players/WeaponModel.h"
#include "meta/account/CharacterAnimationData.h"

namespace Ruvo::Account {

using CharacterVisibilityType = Match::CharacterVisibilityType;

class CharacterModel : public Engine::Component, public Match::ICharacterModel {
public:
    static constexpr float TRANSPARENCY_SPEED_FACTOR = 2.0f;
    static constexpr float BULLET_SPAWN_POINT_Y_POSITION = 1.0f, BULLET_SPAWN_POINT_Z_POSITION = 0.0f;
    static constexpr float ARTILLERY_SPAWN_POINT_Y_POSITION = 1.0f, ARTILLERY_SPAWN_POINT_Z_POSITION = 1.0f;
    static constexpr float MUZZLE_FLASH_POINT_Y_DISTANCE_FROM_CENTER = 1.0f;
    static constexpr float MUZZLE_FLASH_POINT_Z_DISTANCE_FROM_CENTER = 1.0f;
    static constexpr glm::vec3 BULLET_LOCAL_SPAWN_POINT{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 ARTILLERY_LOCAL_SPAWN_POINT{0.0f, 1.0f, 1.0f};
    static constexpr glm::vec3 MUZZLE_FLASH_LOCAL_SPAWN_POINT{0.0f, 1.0f, 1.0f};
    static constexpr float FADE_DURATION = 2.0f;
    static constexpr const char* ALPHA_PROPERTY = "_Alpha";
    static constexpr const char* OUTLINE_ALPHA_PROPERTY = "_OutlineAlpha";
    static constexpr const char* FLASH_PROPERTY = Engine::Material::FlashAmountName;
    static constexpr const char* FLASH_COLOR_PROPERTY = Engine::Material::FlashColorName;

    // ---- set in the template ----
    Engine::Handle<Engine::GameObject> _modelTransform;
    Engine::Handle<Engine::Animator> _animator;
    Engine::Handle<Engine::GameObject> _weaponJoint;
    Engine::Handle<Engine::GameObject> _muzzleFlashContainer;
    Engine::Handle<Match::AnimatorHelper> _animatorHelper;
    CharacterAnimationData _characterAnimationData;
    std::string _shootTriggerName = "Shoot";
    std::string _superShotTriggerName = "SuperShot";
    std::string _reloadTriggerName = "Reload";
    std::string _abilityTriggerName = "Ability";
    std::string _weaponVisibleBoolName = "IsWeaponVisible";
    glm::vec4 _flashColor{1.0f, 0.0f, 0.0f, 1.0f};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float CurrentModelAlpha() const { return _currentModelAlpha; }
    float CurrentOutlineAlpha() const { return _currentOutlineAlpha; }
    CharacterVisibilityType CurrentVisibilityType() const { return _currentVisibilityType; }
    Engine::GameObject* MuzzleFlash() const;
    Match::WeaponModel* CurrentWeaponModel() const { return _currentWeaponModel.Get(); }
    // The template the weapon in the hand was made from (empty while the hand is empty, or
    // the object's own name for a weapon given already made).
    const std::string& CurrentWeaponModelName() const { return _currentWeaponModelName; }
    const std::vector<Engine::Renderer*>& CachedRenderers() const { return _cachedRenderers; }
    bool RenderersOn() const { return _isLastVisibleState; }

    // ICharacterModel
    void SetSpeed(float speed) override;
    void SetVisibility(CharacterVisibilityType visibilityType) override;
    bool IsCharacterVisible() const override;
    void HitEffect() override;
    // Instantiates the weapon template under the hand.
    void InstantiateWeaponModel(const std::string& weaponModel) override;
    void ActivateShootingAnimation(float localRotationY, float shootingDuration, bool isSupershot,
                                   bool showMuzzleFlash) override;
    void ActivateReloadAnimation() override;

    // The weapon object given (already made) goes into the hand.
    void InstantiateWeaponModel(Engine::GameObject& weapon);
    void UseAbility();

private:
    // The model's renderers (and the weapon's, when given) become the ones it writes.
    void CacheRenderers(Engine::GameObject* weapon);
    void SetRenderersVisible(bool visible);
    void WriteAlphas();
    void ScaleModel();

    float _currentModelAlpha = 1.0f;
    float _currentOutlineAlpha = 1.0f;
    CharacterVisibilityType _currentVisibilityType = CharacterVisibilityType::CompletelyHidden;
    Engine::Handle<Match::WeaponModel> _currentWeaponModel;
    std::string _currentWeaponModelName;
    std::vector<Engine::Renderer*> _cachedRenderers;
    bool _isLastVisibleState = true;
    std::optional<double> _burstEndTime;
    std::optional<double> _flashStartTime;
    float _flashDuration = 0.0f;
    Engine::CallbackId _abilityCompleteId = 0;
    bool _visibilityApplied = false;
};

}  // namespace Ruvo::Account
