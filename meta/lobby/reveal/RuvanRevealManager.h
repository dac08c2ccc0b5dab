#pragma once
// The character reveal (scene "Ruvan Reveal"): a newly unlocked character or skin on a stand
// with a flash, the stand's reveal animation, a burst and a camera shake at its climax, and the
// continue button, which ends the reveal. The gain flow opens one reveal at a time and waits
// for it; the first touch skips to the climax and the end of the animation.
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::Lobby {

class RuvanRevealManager : public Helpers::RuvoSingleSceneManager {
public:
    static constexpr const char* SCENE_NAME = "Ruvan Reveal";
    static constexpr const char* SHOW_UI_TRIGGER_NAME = "UiEnter";

    Engine::Handle<Account::LobbyRuvanDisplayer> _ruvanDisplayer;
    Engine::Handle<Engine::GameObject> _revelEffectContainer;
    Engine::Audio::AudioClipPtr _revelClip;
    Engine::Handle<Engine::Animator> _uiAnimator;
    std::vector<Engine::Handle<Engine::GameObject>> _rarityBackgrounds;
    Engine::Handle<Engine::GameObject> _skinBackground;
    std::vector<Engine::Handle<Engine::UI::Image>> _ruvanColoredImages;
    Engine::Handle<Engine::UI::Text> _ruvanNameText;
    Engine::Handle<Engine::UI::Image> _flashImage;
    Engine::Gradient _gradient;
    float _flashDuration = 1.0f;

    // Stores what to reveal, activates the scene and resolves when continue is pressed.
    static Engine::Promise<void> Load(const std::string& ruvanOrSkinId);
    static const std::string& RevealedRuvanId() { return _revealedRuvanId; }
    static const std::string& RevealedRuvanSkinId() { return _revealedRuvanSkinId; }
    static void ResetStaticState();

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;
    void OnDestroy() override;

    void OnContinueButtonClickedHandler();
    void SkipReveal();
    bool IsClimaxStarted() const { return _isClimaxStarted; }
    bool IsRevealAnimationCompletelyStarted() const { return _isRevealAnimationCompletelStarted; }

private:
    static void SetRuvanOrSkinDataToReveal(const std::string& id);
    void Climax();
    void Completion();
    void UnsubscribeAnimation();
    void UnsubscribeTouch();
    Account::RuvanLobbyAnimationActivator* Activator() const;

    static inline std::string _revealedRuvanId;
    static inline std::string _revealedRuvanSkinId;
    static inline std::optional<Engine::Promise<void>> _sequenceCompletionPromise;

    Engine::Tween _sequence;
    bool _isClimaxStarted = false;
    bool _isRevealAnimationCompletelStarted = false;
    Engine::Handle<Account::RuvanLobbyAnimationActivator> _subscribedActivator;
    std::optional<Engine::CallbackId> _climaxListener, _completeListener, _touchListener;
};

}  // namespace Ruvo::Lobby
