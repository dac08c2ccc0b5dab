/*
 * Shows a newly gained character or skin and reports back when the player continues. Load is
 * static, so it leaves the ids and the promise in static fields, and the instance reads the ids in
 * OnSceneActivated. From there the activator's two events lead to Climax and then Completion, or a
 * touch runs through SkipReveal whichever of them has not started yet. The continue handler
 * resolves the promise that Load returned, and it does not wait for either stage.
 */
#include "meta/lobby/reveal/RuvanRevealManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/client/input/UserTouchManager.h"
#include "match/core/data/GameData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/widgets/UiCameraManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Lobby {
namespace {

// The initializer runs during static initialization, so the handler is registered without a call
// from elsewhere; the returned true merely gives the constant a value.
[[maybe_unused]] const bool g_resetRegisteredRuvanRevealManager = [] {
    Engine::Runtime::AddResetHandler("RuvanRevealManager", [] { RuvanRevealManager::ResetStaticState(); });
    return true;
}();

}  // namespace

// Drops the stored promise without resolving it, so a continue press after a reset finds nothing
// to finish.
void RuvanRevealManager::ResetStaticState() {
    _revealedRuvanId.clear();
    _revealedRuvanSkinId.clear();
    _sequenceCompletionPromise.reset();
}

void RuvanRevealManager::SetRuvanOrSkinDataToReveal(const std::string& id) {
    // A character id comes back unchanged and leaves the skin id empty. A skin id comes back as
    // its owner's id, differs from the input and is kept as the skin, and that non-empty skin id
    // is what later marks the reveal as a skin.
    const std::string ruvanId = Account::RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId(id);
    _revealedRuvanId = ruvanId;
    _revealedRuvanSkinId = ruvanId != id ? id : std::string();
}

Engine::Promise<void> RuvanRevealManager::Load(const std::string& ruvanOrSkinId) {
    SetRuvanOrSkinDataToReveal(ruvanOrSkinId);
    if (!Helpers::RuvoScenesManager::LoadedScreen(SCENE_NAME)) {
        // Nobody could press continue: the caller (the gain flow) goes on without the reveal.
        Engine::Log::Warning("RuvanRevealManager: scene \"" + std::string(SCENE_NAME) + "\" is not loaded, " +
                             ruvanOrSkinId + " not revealed");
        // A promise left from an earlier reveal must not be resolved by a later continue press.
        _sequenceCompletionPromise.reset();
        return Engine::Promise<void>::Resolved();
    }
    // Stored before the scene is activated, so the continue handler finds it however soon the
    // scene comes up. The caller's copy and the stored one must share their state, as the handler
    // resolves the stored one.
    Engine::Promise<void> done;
    _sequenceCompletionPromise = done;
    Helpers::RuvoScenesManager::ActivateScene(SCENE_NAME).Done();
    return done;
}

// Asks the stand each time, so the result follows what it shows now, while _subscribedActivator
// remembers where the listeners were added.
Account::RuvanLobbyAnimationActivator* RuvanRevealManager::Activator() const {
    auto* stand = _ruvanDisplayer.Get();
    return stand ? stand->RuvanAnimationActivator() : nullptr;
}

// Resets the stage flags first, because SkipReveal and the stages rely on them and the same
// instance can be activated again.
void RuvanRevealManager::OnSceneActivated() {
    if (auto* burst = _revelEffectContainer.Get()) burst->SetActive(false);
    _isClimaxStarted = false;
    _isRevealAnimationCompletelStarted = false;

    auto* gameData = Data::GameData::Instance();
    std::shared_ptr<Data::RuvanData> ruvan = gameData ? gameData->GetRuvanById(_revealedRuvanId) : nullptr;
    const bool isSkin = !_revealedRuvanSkinId.empty();
    if (ruvan) {
        if (auto* stand = _ruvanDisplayer.Get()) {
            stand->ShowRuvan(*ruvan, _revealedRuvanSkinId, "", false, ::SwapAnimationType::None);
            stand->InitializeMaterialProperty(::RuvanMaterialAnimationType::Reveal);
            stand->TriggerCharacterAnimation(Account::RuvanLobbyAnimationActivator::AnimationState::Win);
        }
        // Takes the listeners off the previous activator before new ids overwrite the old ones,
        // which could then no longer be removed.
        UnsubscribeAnimation();
        if (auto* activator = Activator()) {
            // The callbacks hold a handle instead of this, so an event that arrives after the
            // manager is gone does nothing.
            Engine::Handle<RuvanRevealManager> self(this);
            _subscribedActivator = Engine::Handle<Account::RuvanLobbyAnimationActivator>(activator);
            _climaxListener = activator->RevealAnimationClimax.Add([self] {
                if (auto* s = self.Get()) s->Climax();
            });
            _completeListener = activator->RevealAnimationComplete.Add([self] {
                if (auto* s = self.Get()) s->Completion();
            });
        }
        std::string name = ruvan->DisplayName();
        // A skin's text has three lines: the character's name, the skin's name and the word
        // "skin".
        if (isSkin) name += "\n" + Account::RuvanSkinsManager::GetSkinName(_revealedRuvanSkinId) + "\nskin";
        if (auto* text = _ruvanNameText.Get()) text->SetText(name);
        // The list index is the rarity: with rarity 2, entry 2 is shown and the others are hidden.
        // For a skin all are hidden and _skinBackground takes their place.
        for (size_t i = 0; i < _rarityBackgrounds.size(); ++i)
            if (auto* bg = _rarityBackgrounds[i].Get()) bg->SetActive(!isSkin && static_cast<int>(i) == ruvan->Rarity());
        for (auto& image : _ruvanColoredImages)
            if (auto* img = image.Get()) img->SetColor(ruvan->RuvanRevealThemeColor());
    } else {
        Engine::Log::Error("RuvanRevealManager: nothing to reveal for '" + _revealedRuvanId + "'");
        for (auto& bg : _rarityBackgrounds)
            if (auto* o = bg.Get()) o->SetActive(false);
    }
    if (auto* bg = _skinBackground.Get()) bg->SetActive(isSkin);

    // A flash still running from an earlier activation would write to the same image as the new
    // one.
    if (_sequence.IsActive()) _sequence.Kill();
    Engine::Handle<RuvanRevealManager> self(this);
    _sequence = Engine::Tween::Value<float>(0.0f, 1.0f, _flashDuration, [self](const float& t) {
        auto* s = self.Get();
        if (!s) return;
        if (auto* flash = s->_flashImage.Get()) flash->SetColor(s->_gradient.Evaluate(t));
    });

    UnsubscribeTouch();
    _touchListener = Match::UserTouchManager::OnTouchStarted().Add([self] {
        if (auto* s = self.Get()) s->SkipReveal();
    });
}

// Reached from the animation event or from SkipReveal. The listener is removed first, so after a
// skip the animation's own climax event does not play the effects a second time.
void RuvanRevealManager::Climax() {
    if (_climaxListener) {
        if (auto* activator = _subscribedActivator.Get()) activator->RevealAnimationClimax.Remove(*_climaxListener);
        _climaxListener.reset();
    }
    if (_revelClip) ::SoundManager::Instance()->PlayUISfx(_revelClip);
    if (auto* activator = Activator()) activator->GetGameObject().SetParent(nullptr, true);
    if (auto* camera = UiCameraManager::Instance()) camera->Shake();
    if (auto* burst = _revelEffectContainer.Get()) burst->SetActive(true);
    if (auto* stand = _ruvanDisplayer.Get()) stand->ActivateMaterialPropertyAnimation(1.0f);
    _isClimaxStarted = true;
}

// Removes its listener for the same reason as Climax, then brings in the UI through the animator's
// trigger.
void RuvanRevealManager::Completion() {
    if (_completeListener) {
        if (auto* activator = _subscribedActivator.Get()) activator->RevealAnimationComplete.Remove(*_completeListener);
        _completeListener.reset();
    }
    if (auto* animator = _uiAnimator.Get()) animator->SetTrigger(SHOW_UI_TRIGGER_NAME);
    _isRevealAnimationCompletelStarted = true;
}

// The flags keep a stage from running twice: a touch after the climax runs just Completion, and a
// touch after both changes nothing. The touch listener goes first, so one touch per activation is
// handled.
void RuvanRevealManager::SkipReveal() {
    UnsubscribeTouch();
    if (!_isClimaxStarted) Climax();
    if (!_isRevealAnimationCompletelStarted) Completion();
}

void RuvanRevealManager::OnContinueButtonClickedHandler() {
    if (!_sequenceCompletionPromise) return;
    Engine::Promise<void> done = *_sequenceCompletionPromise;
    // Cleared before resolving, so a callback that calls Load again keeps its new promise, and a
    // second press returns at the check above.
    _sequenceCompletionPromise.reset();
    done.Resolve();
}

// The ids are dropped even when the activator is already gone, since they mean nothing without it.
// Calling this twice is harmless.
void RuvanRevealManager::UnsubscribeAnimation() {
    if (auto* activator = _subscribedActivator.Get()) {
        if (_climaxListener) activator->RevealAnimationClimax.Remove(*_climaxListener);
        if (_completeListener) activator->RevealAnimationComplete.Remove(*_completeListener);
    }
    _climaxListener.reset();
    _completeListener.reset();
    _subscribedActivator = {};
}

void RuvanRevealManager::UnsubscribeTouch() {
    if (_touchListener) Match::UserTouchManager::OnTouchStarted().Remove(*_touchListener);
    _touchListener.reset();
}

void RuvanRevealManager::OnSceneDeactivatedOrUnloaded() {
    UnsubscribeAnimation();
    UnsubscribeTouch();
    if (auto* burst = _revelEffectContainer.Get()) burst->SetActive(false);
}

void RuvanRevealManager::OnDestroy() {
    UnsubscribeAnimation();
    UnsubscribeTouch();
    if (_sequence.IsActive()) _sequence.Kill();
}

}  // namespace Ruvo::Lobby
