#pragma once
// One character stand of the out-of-match screens: it shows a character's lobby model (or a
// skin's), replacing the one before (also when it is the same character and skin), optionally
// sliding models in and out sideways; writes the name under the stand one frame later; shows
// the level progress; lets the player turn the character by dragging and tap it; turns it
// back to face the camera; and forwards animation and material requests to the model's
// activator.
#include <string>

#include "contracts/account/ILobbyRuvanDisplayer.h"
#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "match/core/data/RuvanData.h"
#include "meta/account/RuvanLobbyAnimationActivator.h"
#include "shell/ui/buttons/MenuCharacterButton.h"
#include "shell/ui/progress/LevelProgressUI.h"

namespace Ruvo::Account {

class LobbyRuvanDisplayer : public Engine::Component, public ILobbyRuvanDisplayer {
public:
    using RuvanSwapAnimationType = ::SwapAnimationType;
    static constexpr const char* SHOW_LABEL_ANIMATOR = "ShowRuvanName";

    float _characterRotateSpeed = 180.0f;
    float _scale = 200.0f;
    bool _isInteractionBlocked = false;
    Engine::Handle<Engine::GameObject> _ruvanContainer;
    Engine::Handle<UI::MenuCharacterButton> _menuCharacterButton;
    Engine::Handle<UI::LevelProgressUI> _levelProgressUI;
    Engine::Handle<Engine::UI::Text> _nameTxt;
    Engine::Handle<Engine::Animator> _labelAnimator;
    float _targetAngle = 180.0f;
    float _scrollAnimationSpeed = 0.5f;
    Engine::Handle<Engine::GameObject> _swapRightPosition;
    Engine::Handle<Engine::GameObject> _swapLaftPosition;

    Engine::CallbackList<> OnRuvanClicked;

    void Start() override;
    void OnDestroy() override;

    bool IsRuvanShown() const { return _isRuvanShown; }
    void SetIsRuvanShown(bool shown) { _isRuvanShown = shown; }
    UI::LevelProgressUI* LevelProgressUI() const { return _levelProgressUI.Get(); }
    RuvanLobbyAnimationActivator* RuvanAnimationActivator() const { return _ruvanLobbyAnimationActivator.Get(); }
    // The container's yaw in degrees.
    float Yaw() const;

    void ShowRuvan(const Data::RuvanData& ruvanData, const std::string& skinId, const std::string& name,
                   bool isSetTrigger, RuvanSwapAnimationType swapAnimationType);
    void UpdateName(const std::string& name);
    void TriggerCharacterAnimation(RuvanLobbyAnimationActivator::AnimationState state);
    void InitializeMaterialProperty(RuvanMaterialAnimationType type);
    void ActivateMaterialPropertyAnimation(float duration);
    void FaceCamera(bool isImmediate);
    void DisableUserRotationAndFaceCamera();
    void SetProgress(int level, int power, int levelBasePower, int levelTopPower);
    void AnimateProgress(int level, int power, int powerDelta, int levelBasePower, int levelTopPower);
    // One drag input of the touch area.
    void OnRotationInput(float value);

    // ILobbyRuvanDisplayer (the character found in the game data)
    void ShowRuvan(const std::string& ruvanId, const std::string& skinId, const std::string& name, bool isSetTrigger,
                   SwapAnimationType swapAnimationType) override;
    void HideRuvan(SwapAnimationType swapAnimationType) override;
    std::string CurrentName() const override;
    void SetCurrentName(const std::string& name) override { UpdateName(name); }
    void BuffImmediate() override { TriggerCharacterAnimation(RuvanLobbyAnimationActivator::AnimationState::BuffImmediate); }

private:
    void SetYaw(float yaw);
    void Unsubscribe();
    void Slide(Engine::GameObject& model, const glm::vec3& from, const glm::vec3& to, bool destroyAtEnd);
    Engine::Routine SetNameNextFrame(std::string name, bool isSetTrigger);
    Engine::Routine FaceCameraRoutine();

    bool _isRuvanShown = false;
    Engine::Handle<RuvanLobbyAnimationActivator> _ruvanLobbyAnimationActivator;
    Engine::UI::ListenerId _rotationListener = 0;
    Engine::UI::ListenerId _clickListener = 0;
    bool _subscribed = false;
};

}  // namespace Ruvo::Account
