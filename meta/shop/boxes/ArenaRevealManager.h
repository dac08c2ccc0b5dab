#pragma once
// The arena reveal (scene "Arena Reveal"): a newly gained match type's arena model, the camera
// pulling back from it while a colour flash plays, then the interface with the match type's
// name in its colour and the continue button, which ends the reveal. The first touch during
// the pull-back skips to its end. The gain flow opens one reveal at a time and waits for it.
// A match type without data or without a reveal model logs why and shows the interface at once,
// so that continue still ends the reveal. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

class ArenaRevealManager : public Helpers::RuvoSingleSceneManager {
public:
    static constexpr const char* SCENE_NAME = "Arena Reveal";
    static constexpr const char* SHOW_UI_TRIGGER_NAME = "UiEnter";

    // The match type of the arena being revealed (kept after the screen is left).
    static inline std::string CurrentMatchType;

    Engine::Handle<Engine::GameObject> _arenaContainer;
    Engine::Handle<Match::MatchCameraContainer> _cameraRig;
    Engine::Handle<Match::ArenaCameraTransitionData> _defaultCameraTransitionData;
    Engine::Handle<Engine::Animator> _uiAnimator;
    Engine::Handle<Engine::UI::Image> _flashImage;
    Engine::Gradient _flashGradient;
    std::vector<Engine::Handle<Engine::UI::Image>> _arenaColorImages;
    Engine::Handle<Engine::UI::Text> _arenaNameText;

    // Clears the previous reveal, stores what to reveal and opens the screen; resolves when
    // continue is pressed (at once, with a warning, when the screen is not loaded).
    static Engine::Promise<void> Load(const std::string& matchType, std::optional<std::string> nextSceneToLoad);
    static void ResetStaticState();
    static const std::string& RevealedMatchType() { return _revealedMatchType; }
    static Engine::GameObject* CurrentArena() { return _currentArena.Get(); }

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;
    void OnDestroy() override;

    void OnContinueButtonClickedHandler();
    void Skip();
    bool IsRevealAnimationCompletelyStarted() const { return _isRevealAnimationCompletelStarted; }

private:
    static void ClearReveal();
    void BuildRevealTween(const Match::ArenaCameraTransitionData* data);
    void RevealCompletion();
    void ApplyRevealTime(float t);
    void UnsubscribeTouch();

    static inline std::string _revealedMatchType = "battle_royale";
    static inline std::optional<std::string> _nextSceneToLoad;
    static inline std::optional<Engine::Promise<void>> _sequenceCompletePromise;
    static inline Engine::Handle<Engine::GameObject> _currentArena;

    float _startDistance = 0.0f, _endDistance = 0.0f, _tweenTime = 3.0f;
    std::shared_ptr<const Engine::AnimationCurve> _distanceCurve;
    Engine::Tween _sequence;
    bool _isRevealAnimationCompletelStarted = false;
    bool _sequenceBuilt = false;
    std::optional<Engine::CallbackId> _touchListener;
};

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
