/*
 * Runs a character stand whose model hangs under one container: turning acts on the container,
 * while models are swapped beneath it. Showing first hides the old model, then resets the yaw,
 * instantiates the new one and leaves the name to a routine. The handle to the current model's
 * activator ties the methods together: showing fills it, hiding uses it to find the outgoing model
 * and then clears it, and the animation and material calls go through it. Engine objects are
 * reached through handles and checked for null at each use, so a stand with some parts unset still
 * works in part.
 */
#include "meta/account/LobbyRuvanDisplayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "match/core/data/GameData.h"
#include "meta/account/CharacterModel.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Account {

void LobbyRuvanDisplayer::Start() {
    if (auto* container = _ruvanContainer.Get()) container->GetTransform().SetLocalScale(glm::vec3(_scale));
    // A blocked stand still gets its scale but adds no listeners, so the button neither turns the
    // character nor raises OnRuvanClicked through it.
    if (_isInteractionBlocked) return;
    if (auto* button = _menuCharacterButton.Get()) {
        _rotationListener = button->OnCharacterRotation.AddListener([this](float v) { OnRotationInput(v); });
        _clickListener = button->OnCharacterClicked.AddListener([this] { OnRuvanClicked.Invoke(); });
        // Records that both listener ids are set, so Unsubscribe does nothing on a stand that
        // never subscribed or has already unsubscribed.
        _subscribed = true;
    }
}

void LobbyRuvanDisplayer::OnDestroy() { Unsubscribe(); }

void LobbyRuvanDisplayer::Unsubscribe() {
    if (!_subscribed) return;
    if (auto* button = _menuCharacterButton.Get()) {
        button->OnCharacterRotation.RemoveListener(_rotationListener);
        button->OnCharacterClicked.RemoveListener(_clickListener);
    }
    _subscribed = false;
}

float LobbyRuvanDisplayer::Yaw() const {
    auto* container = _ruvanContainer.Get();
    if (!container) return 0.0f;
    // From the facing, so that a half turn never reads as a flip of pitch and roll.
    const glm::vec3 forward = container->GetTransform().LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // The result lies between -180 and 180: a container facing +Z reads 0 and one facing +X reads
    // 90. Code that takes the difference of two yaws must allow for the wrap.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

void LobbyRuvanDisplayer::SetYaw(float yaw) {
    auto* container = _ruvanContainer.Get();
    if (!container) return;
    auto& transform = container->GetTransform();
    // Turns by the difference about the vertical axis instead of writing a new rotation, so any
    // pitch and roll of the container are kept. From yaw 170 to a target of 180 the turn is 10
    // degrees.
    const glm::quat turn = glm::angleAxis(glm::radians(yaw - Yaw()), glm::vec3(0.0f, 1.0f, 0.0f));
    transform.SetLocalRotation(turn * transform.LocalRotation());
}

void LobbyRuvanDisplayer::OnRotationInput(float value) {
    // Scaled by frame time, so the input is a rate: at the default speed of 180, a value of 1 held
    // for half a second turns the character 90 degrees.
    SetYaw(Yaw() + _characterRotateSpeed * value * Engine::Time::DeltaTime());
}

void LobbyRuvanDisplayer::ShowRuvan(const std::string& ruvanId, const std::string& skinId, const std::string& name,
                                    bool isSetTrigger, SwapAnimationType swapAnimationType) {
    auto* data = Data::GameData::Instance();
    auto ruvan = data ? data->GetRuvanById(ruvanId) : nullptr;
    if (!ruvan) {
        Engine::Log::Error("No character data for the stand: " + ruvanId);
        // An unknown id still clears the stand, with the requested animation, so the former
        // character is not left standing under a failed request.
        HideRuvan(swapAnimationType);
        return;
    }
    ShowRuvan(*ruvan, skinId, name, isSetTrigger, swapAnimationType);
}

void LobbyRuvanDisplayer::ShowRuvan(const Data::RuvanData& ruvanData, const std::string& skinId,
                                    const std::string& name, bool isSetTrigger, RuvanSwapAnimationType swapAnimationType) {
    // Must come before the new model is made: it finds the outgoing model through the activator
    // handle that is overwritten below. It also clears the shown flag, which is why the flag is
    // set after it.
    HideRuvan(swapAnimationType);
    SetYaw(_targetAngle);
    _isRuvanShown = true;
    auto* container = _ruvanContainer.Get();
    // Without a skin the character's menu preview model is used. If the chosen name is empty, the
    // code below falls back to the character's own model, with its speed set to 0 where it has a
    // CharacterModel.
    const std::string modelTemplate =
        skinId.empty() ? ruvanData.MenuPreviewModel() : RuvanSkinsManager::GetLobbyCharacterModel(skinId);
    const auto instantiate = [container](const std::string& name) -> Engine::GameObject* {
        if (Engine::SceneManager::HasTemplate(name)) return Engine::SceneManager::Instantiate(name, container);
        Engine::Log::Error("No model template " + name + " for the character stand");
        return nullptr;
    };
    Engine::GameObject* model = nullptr;
    if (!modelTemplate.empty()) {
        model = instantiate(modelTemplate);
    } else if (ruvanData.CharacterModel().empty()) {
        Engine::Log::Error("ruvanData has null character model: " + ruvanData.DisplayName());
    } else {
        model = instantiate(ruvanData.CharacterModel());
        if (model)
            if (auto* characterModel = model->GetComponent<CharacterModel>()) characterModel->SetSpeed(0.0f);
    }
    if (model) {
        // Zero offset and identity rotation (glm takes w first) put the model at the container's
        // origin, so its facing comes from the container's yaw alone.
        model->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        model->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        _ruvanLobbyAnimationActivator =
            Engine::Handle<RuvanLobbyAnimationActivator>(model->GetComponentInChildren<RuvanLobbyAnimationActivator>(true));
        // The new model enters from the side named by the swap type, while HideRuvan sends the old
        // one out at the opposite side: with Right, in from the right and out to the left. With
        // None the model simply stays at the container.
        Engine::GameObject* from = swapAnimationType == SwapAnimationType::Right  ? _swapRightPosition.Get()
                                   : swapAnimationType == SwapAnimationType::Left ? _swapLaftPosition.Get()
                                                                                  : nullptr;
        if (from && container)
            Slide(*model, from->GetTransform().Position(), container->GetTransform().Position(), false);
    }
    if (_nameTxt.Get()) StartRoutine(SetNameNextFrame(name, isSetTrigger));
}

// Takes the name by value because the routine resumes a frame later, when a reference to the
// caller's string could dangle.
Engine::Routine LobbyRuvanDisplayer::SetNameNextFrame(std::string name, bool isSetTrigger) {
    co_await Engine::NextFrame{};
    auto* text = _nameTxt.Get();
    if (!text) co_return;
    // HideRuvan has emptied the text, so it is filled here only if a name was written during the
    // frame in between. In that case the label is already showing something and the trigger is not
    // fired.
    const bool wasEmpty = text->GetText().empty();
    text->SetText(name);
    if (wasEmpty && isSetTrigger)
        if (auto* animator = _labelAnimator.Get()) animator->SetTrigger(SHOW_LABEL_ANIMATOR);
}

void LobbyRuvanDisplayer::HideRuvan(SwapAnimationType swapAnimationType) {
    _isRuvanShown = false;
    auto* container = _ruvanContainer.Get();
    if (!container) return;
    RuvanLobbyAnimationActivator* activator = _ruvanLobbyAnimationActivator.Get();
    // Sliding out needs a known model to move. Without an animation or an activator the model is
    // destroyed directly, and when the handle is empty the container is searched for activators.
    if (swapAnimationType == SwapAnimationType::None || !activator) {
        if (activator) {
            Engine::Destroy(&activator->GetGameObject());
        } else {
            const auto all = container->GetComponentsInChildren<RuvanLobbyAnimationActivator>(true);
            for (auto it = all.rbegin(); it != all.rend(); ++it) Engine::Destroy(&(*it)->GetGameObject());
        }
    } else {
        Engine::GameObject& model = activator->GetGameObject();
        // Detached from the container so that the yaw reset in ShowRuvan and later drags do not
        // turn the model while it slides away.
        model.SetParent(nullptr, true);
        Engine::GameObject* to = swapAnimationType == SwapAnimationType::Right ? _swapLaftPosition.Get()
                                                                               : _swapRightPosition.Get();
        if (to)
            Slide(model, model.GetTransform().Position(), to->GetTransform().Position(), true);
        else
            Engine::Destroy(&model);
    }
    // Cleared even while the old model is still sliding, so animation and material requests no
    // longer reach it.
    _ruvanLobbyAnimationActivator = {};
    if (auto* text = _nameTxt.Get()) text->SetText("");
}

void LobbyRuvanDisplayer::Slide(Engine::GameObject& model, const glm::vec3& from, const glm::vec3& to, bool destroyAtEnd) {
    model.GetTransform().SetPosition(from);
    // The completion callback holds a handle, not the reference, because the model may be
    // destroyed by other code before the tween ends.
    Engine::Handle<Engine::GameObject> handle(&model);
    Engine::TransformTweens::Move(model.GetTransform(), to, _scrollAnimationSpeed)
        .SetEase(Engine::Ease::OutCirc)
        .OnComplete([handle, destroyAtEnd] {
            if (destroyAtEnd)
                if (auto* m = handle.Get()) Engine::Destroy(m);
        });
}

// Writes at once and without the label trigger. A name set in the same frame as ShowRuvan is
// replaced when that call's routine runs on the next frame.
void LobbyRuvanDisplayer::UpdateName(const std::string& name) {
    if (auto* text = _nameTxt.Get()) text->SetText(name);
}

std::string LobbyRuvanDisplayer::CurrentName() const {
    auto* text = _nameTxt.Get();
    return text ? text->GetText() : std::string();
}

void LobbyRuvanDisplayer::TriggerCharacterAnimation(RuvanLobbyAnimationActivator::AnimationState state) {
    if (auto* activator = _ruvanLobbyAnimationActivator.Get()) activator->SetAnimationState(state);
}

void LobbyRuvanDisplayer::InitializeMaterialProperty(RuvanMaterialAnimationType type) {
    if (auto* activator = _ruvanLobbyAnimationActivator.Get()) activator->InitializeMaterialProperty(type);
}

void LobbyRuvanDisplayer::ActivateMaterialPropertyAnimation(float duration) {
    if (auto* activator = _ruvanLobbyAnimationActivator.Get()) activator->ActivateMaterialPropertyAnimation(duration);
}

void LobbyRuvanDisplayer::FaceCamera(bool isImmediate) {
    if (isImmediate) {
        SetYaw(_targetAngle);
        return;
    }
    StartRoutine(FaceCameraRoutine());
}

Engine::Routine LobbyRuvanDisplayer::FaceCameraRoutine() {
    for (;;) {
        // Wraps the difference so that the turn takes the shorter way: with a target of 180 and a
        // yaw of -170, 350 becomes -10.
        float d = _targetAngle - Yaw();
        while (d > 180.0f) d -= 360.0f;
        while (d < -180.0f) d += 360.0f;
        if (std::abs(d) <= 1.0f) co_return;
        // Covers a tenth of the remaining angle per frame, so the turn slows as it nears the
        // target: 90 degrees off gives steps of 9, then 8.1. It stops within one degree and does
        // not snap to the exact angle.
        SetYaw(Yaw() + d * 0.1f);
        co_await Engine::NextFrame{};
    }
}

void LobbyRuvanDisplayer::DisableUserRotationAndFaceCamera() {
    // Listeners go first so that drags no longer work against the turn. This removes the click
    // listener too, and nothing here adds them again.
    Unsubscribe();
    FaceCamera(false);
}

void LobbyRuvanDisplayer::SetProgress(int level, int power, int levelBasePower, int levelTopPower) {
    auto* progress = _levelProgressUI.Get();
    if (!progress) {
        Engine::Log::Error("Level progress bar was not set");
        return;
    }
    progress->SetProgressInstantly(level, power, levelBasePower, levelTopPower, true,
                                   level == RuvanLevelEconomyStore::MaxRuvanLevel());
}

void LobbyRuvanDisplayer::AnimateProgress(int level, int power, int powerDelta, int levelBasePower, int levelTopPower) {
    auto* progress = _levelProgressUI.Get();
    if (!progress) {
        Engine::Log::Error("Level progress bar was not set");
        return;
    }
    progress->AnimateProgress(level, power, powerDelta, levelBasePower, levelTopPower, true);
}

}  // namespace Ruvo::Account
