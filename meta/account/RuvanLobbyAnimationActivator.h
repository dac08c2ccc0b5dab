#pragma once
// The remote control of a character's lobby model: animation states as animator triggers, the
// reveal animation's climax and end relayed as events, and the model's materials animated
// along the curves of a material animation type. The model's renderers carry two materials:
// slot 0 the outline, slot 1 the main material. The reveal events are the animation events
// whose int parameter is 0 (climax) and 1 (end), received on the model's root.
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Renderer.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Gradient.h"

enum class RuvanMaterialAnimationType { Default = 0, Upgrade = 1, Reveal = 2, Locked = 3 };

namespace Ruvo::Account {

struct RuvanMaterialAnimationParameters {
    RuvanMaterialAnimationType Type = RuvanMaterialAnimationType::Default;
    std::optional<Engine::AnimationCurve> EmissionCurve;  // none: the parameters are empty
    Engine::AnimationCurve NormalsCurve;
    Engine::AnimationCurve OutlineVertexOffsetCurve;
    Engine::AnimationCurve OutlineColorCurve;
    Engine::Gradient ColorOverTime;
};

struct RuvanMaterialAnimationData {
    std::vector<RuvanMaterialAnimationParameters> _ruvanMaterialAnimationParameters;
    // The first entry of the type, else the first Default entry, else empty parameters.
    RuvanMaterialAnimationParameters GetMaterialAnimationParametersByType(RuvanMaterialAnimationType type) const;
};

class RuvanLobbyAnimationActivator : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    enum class AnimationState { Intro = 0, EnterMatch = 1, Win = 2, Loss = 3, BuffImmediate = 4 };

    static constexpr const char* INTRO_TRIGGER_NAME = "Intro";
    static constexpr const char* ENTER_MATCH_TRIGGER_NAME = "PlayMode";
    static constexpr const char* WIN_TRIGGER_NAME = "WinMode";
    static constexpr const char* LOSS_TRIGGER_NAME = "LossMode";
    static constexpr const char* BUFF_IMMEDIATE_TRIGGER_NAME = "BuffImmediate";
    static constexpr const char* OUTLINE_COLOR_NAME = "_Color";
    static constexpr const char* OUTLINE_VERTEX_OFFSET_MULTIPLIER = "_Width";
    static constexpr const char* RUVAN_MAIN_MATERIAL_EMISSION = "_Emission";
    static constexpr const char* RUVAN_MAIN_MATERIAL_NORMALS = "_FlattenNormals";
    static constexpr const char* RUVAN_MAIN_MATERIAL_EMISSION_COLOR = "_TintColor";

    Engine::Handle<Engine::Animator> _playerAnimator;
    RuvanMaterialAnimationData _ruvanMaterialAnimationData;
    Engine::Handle<Engine::GameObject> _ruvanRenderersPerent;

    Engine::CallbackList<> RevealAnimationComplete;
    Engine::CallbackList<> RevealAnimationClimax;

    // Collects the renderers (logs an error, once, without their parent). Also done at the first
    // material request, which may come before the model's first frame.
    void Start() override;
    void OnAnimationEvent(Engine::Animator& animator, const Engine::AnimationEvent& event) override;

    static std::string TriggerName(AnimationState state);
    void SetAnimationState(AnimationState state) { SetTrigger(TriggerName(state)); }
    void SetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void InitializeMaterialProperty(RuvanMaterialAnimationType type);
    // Plays the current curves once over `duration` seconds of game time, on this component.
    void ActivateMaterialPropertyAnimation(float duration);
    Engine::Routine MaterialPropertyAnimation(float duration);
    void ApplyMaterialProperty(float t);

    const std::vector<Engine::Renderer*>& Renderers() {
        CollectRenderers();
        return _ruvanRenderers;
    }

private:
    void CollectRenderers();

    bool _renderersCollected = false;
    std::vector<Engine::Renderer*> _ruvanRenderers;
    RuvanMaterialAnimationParameters _currentRuvanMaterialAnimationParameters;
};

}  // namespace Ruvo::Account
