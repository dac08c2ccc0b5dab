/*
 * Drives a lobby model's animator and animates the values of its materials along curves.
 * InitializeMaterialProperty chooses a curve set and shows its start, then
 * ActivateMaterialPropertyAnimation starts a routine that moves the position from 0 to 1 over game
 * time; both write through ApplyMaterialProperty. The chosen set and the renderer list are shared
 * state, read anew on each frame. Choosing a set has to come first, since without one nothing is
 * written.
 */
#include "meta/account/RuvanLobbyAnimationActivator.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RendererUtils.h"
#include "foundation/pemrik/MathUtils.h"

namespace Ruvo::Account {

namespace {
// Walks up through the parents, putting each name in front, so the error names the object as
// "Root/Body/Mesh".
std::string FullPath(const Engine::GameObject& object) {
    std::string path = object.Name();
    for (const Engine::GameObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}
}  // namespace

RuvanMaterialAnimationParameters RuvanMaterialAnimationData::GetMaterialAnimationParametersByType(
    RuvanMaterialAnimationType type) const {
    for (const auto& p : _ruvanMaterialAnimationParameters)
        if (p.Type == type) return p;
    for (const auto& p : _ruvanMaterialAnimationParameters)
        if (p.Type == RuvanMaterialAnimationType::Default) return p;
    // Empty parameters have no emission curve, which makes ApplyMaterialProperty leave the
    // materials as they are.
    return {};
}

void RuvanLobbyAnimationActivator::Start() { CollectRenderers(); }

void RuvanLobbyAnimationActivator::CollectRenderers() {
    if (_renderersCollected) return;
    // Set before the parent is checked, so a missing parent is logged once and not on every frame
    // of an animation. It also means that a parent assigned later, or renderers added later, are
    // not picked up.
    _renderersCollected = true;
    auto* parent = _ruvanRenderersPerent.Get();
    if (!parent) {
        Engine::Log::Error(
            "RuvanLobbyAnimationActivator: Cannot initialize renderer array: _ruvanRenderersPerent is null on object: " +
            FullPath(GetGameObject()));
        return;
    }
    _ruvanRenderers = parent->GetComponentsInChildren<Engine::Renderer>(false);
}

// Events with any other int parameter are ignored.
void RuvanLobbyAnimationActivator::OnAnimationEvent(Engine::Animator&, const Engine::AnimationEvent& event) {
    if (event.intParameter == 0) RevealAnimationClimax.Invoke();
    else if (event.intParameter == 1) RevealAnimationComplete.Invoke();
}

std::string RuvanLobbyAnimationActivator::TriggerName(AnimationState state) {
    switch (state) {
        case AnimationState::Intro: return INTRO_TRIGGER_NAME;
        case AnimationState::EnterMatch: return ENTER_MATCH_TRIGGER_NAME;
        case AnimationState::Win: return WIN_TRIGGER_NAME;
        case AnimationState::Loss: return LOSS_TRIGGER_NAME;
        case AnimationState::BuffImmediate: return BUFF_IMMEDIATE_TRIGGER_NAME;
    }
    return "";
}

void RuvanLobbyAnimationActivator::SetTrigger(const std::string& name) {
    if (auto* animator = _playerAnimator.Get()) animator->SetTrigger(name);
}

void RuvanLobbyAnimationActivator::SetBool(const std::string& name, bool value) {
    if (auto* animator = _playerAnimator.Get()) animator->SetBool(name, value);
}

// Applying position 0 at once shows the first values without waiting for an animation. A routine
// already running goes on with the new curves, as it reads the current set each frame.
void RuvanLobbyAnimationActivator::InitializeMaterialProperty(RuvanMaterialAnimationType type) {
    _currentRuvanMaterialAnimationParameters = _ruvanMaterialAnimationData.GetMaterialAnimationParametersByType(type);
    ApplyMaterialProperty(0.0f);
}

void RuvanLobbyAnimationActivator::ActivateMaterialPropertyAnimation(float duration) {
    StartRoutine(MaterialPropertyAnimation(duration));
}

Engine::Routine RuvanLobbyAnimationActivator::MaterialPropertyAnimation(float duration) {
    const double start = Engine::Time::GameTime();
    const double end = start + duration;
    while (Engine::Time::GameTime() <= end) {
        // Started at 10 with a duration of 2, game time 11 is halfway between the two ends.
        ApplyMaterialProperty(Pemrik::Utils::MathUtils::Remap(static_cast<float>(Engine::Time::GameTime()),
                                                              {static_cast<float>(start), static_cast<float>(end)}));
        co_await Engine::NextFrame{};
    }
    // Frames rarely fall exactly on the end: the last one inside the loop may be at 11.98. This
    // step makes the curves finish on their final values.
    ApplyMaterialProperty(1.0f);
}

void RuvanLobbyAnimationActivator::ApplyMaterialProperty(float t) {
    // Needed here because a material request may come before Start has run.
    CollectRenderers();
    const auto& p = _currentRuvanMaterialAnimationParameters;
    if (!p.EmissionCurve) return;
    const float emission = p.EmissionCurve->Evaluate(t);
    const float normals = p.NormalsCurve.Evaluate(t);
    const glm::vec4 tint = p.ColorOverTime.Evaluate(t);
    const float width = p.OutlineVertexOffsetCurve.Evaluate(t);
    const float outline = p.OutlineColorCurve.Evaluate(t);
    for (Engine::Renderer* renderer : _ruvanRenderers) {
        if (!renderer) continue;
        const auto& materials = renderer->GetMaterials();
        // Both slots are written below, so a renderer with fewer than two materials is skipped to
        // keep the indexes in range.
        if (materials.size() < 2) continue;
        materials[1]->SetFloat(RUVAN_MAIN_MATERIAL_EMISSION, emission);
        materials[1]->SetFloat(RUVAN_MAIN_MATERIAL_NORMALS, normals);
        materials[1]->SetColor(RUVAN_MAIN_MATERIAL_EMISSION_COLOR, tint);
        materials[0]->SetFloat(OUTLINE_VERTEX_OFFSET_MULTIPLIER, width);
        // The curve gives a grey level, not a colour: 0 is black, 1 is white and 0.25 gives (0.25,
        // 0.25, 0.25), with alpha staying at 1.
        materials[0]->SetColor(OUTLINE_COLOR_NAME, glm::mix(glm::vec4(0, 0, 0, 1), glm::vec4(1, 1, 1, 1), outline));
    }
}

}  // namespace Ruvo::Account
