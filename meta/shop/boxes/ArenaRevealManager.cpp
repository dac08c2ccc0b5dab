/*
 * Plays an arena reveal: the arena is instantiated, a tween moves the camera rig and fades a
 * flash, then the UI is triggered and a continue click ends it. Load stores the request in static
 * state and activates the scene; OnSceneActivated reads that state and starts the tween once the
 * arena template has arrived. The tween's end, a touch or a failed lookup all lead to
 * RevealCompletion. The promise from Load resolves only in the continue handler, or at once when
 * the scene is not loaded.
 */
#include "meta/shop/boxes/ArenaRevealManager.h"

#include <utility>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "match/client/input/UserTouchManager.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "meta/lobby/widgets/UiCameraManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

namespace {

// The bool exists only so that its initializer registers the handler during static initialization.
[[maybe_unused]] const bool g_resetRegisteredArenaReveal = [] {
    Engine::Runtime::AddResetHandler("ArenaRevealManager", [] { ArenaRevealManager::ResetStaticState(); });
    return true;
}();

void SetInterfaceCameraEnabled(bool enabled) {
    auto* manager = Lobby::UiCameraManager::Instance();
    if (auto* camera = manager ? manager->Camera() : nullptr) camera->SetEnabled(enabled);
}

}  // namespace

// The reset puts a default match type back, whereas ClearReveal leaves the id empty.
void ArenaRevealManager::ResetStaticState() {
    CurrentMatchType.clear();
    _revealedMatchType = "battle_royale";
    _nextSceneToLoad.reset();
    _sequenceCompletePromise.reset();
    _currentArena = {};
}

// Does nothing without a live arena, so a request stored by Load before its arena exists survives
// this call.
void ArenaRevealManager::ClearReveal() {
    if (auto* arena = _currentArena.Get()) {
        Engine::Destroy(arena);
        _currentArena = {};
        _revealedMatchType.clear();
        _nextSceneToLoad.reset();
    }
}

Engine::Promise<void> ArenaRevealManager::Load(const std::string& matchType, std::optional<std::string> nextSceneToLoad) {
    // Must come before the assignments below: with an old arena still alive it would wipe the new
    // match type and next scene.
    ClearReveal();
    _nextSceneToLoad = std::move(nextSceneToLoad);
    _revealedMatchType = matchType;
    CurrentMatchType = matchType;
    if (!Helpers::RuvoScenesManager::LoadedScreen(SCENE_NAME)) {
        // Nobody could press continue: the caller (the gain flow) goes on without the reveal.
        Engine::Log::Warning("ArenaRevealManager: scene \"" + std::string(SCENE_NAME) + "\" is not loaded, " +
                             matchType + " not revealed");
        _sequenceCompletePromise.reset();
        return Engine::Promise<void>::Resolved();
    }
    Engine::Promise<void> done;
    // Stored before the activation starts, so the continue handler has a promise to resolve as
    // soon as the scene is up.
    _sequenceCompletePromise = done;
    Helpers::RuvoScenesManager::ActivateScene(SCENE_NAME).Done();
    return done;
}

void ArenaRevealManager::ApplyRevealTime(float t) {
    // Only the distance follows the curve; the flash uses the raw time. With distances 10 to 4 and
    // a curve value of 0.5, the rig is set to 10 + (4 - 10) * 0.5 = 7.
    const float eased = _distanceCurve ? _distanceCurve->Evaluate(t) : t;
    if (auto* rig = _cameraRig.Get()) rig->SetDistance(_startDistance + (_endDistance - _startDistance) * eased);
    if (auto* flash = _flashImage.Get()) flash->SetColor(_flashGradient.Evaluate(t));
}

void ArenaRevealManager::BuildRevealTween(const Match::ArenaCameraTransitionData* data) {
    if (_sequence.IsActive()) _sequence.Kill();
    // Without data the distances, duration and curve already in the fields stay in force.
    if (data) {
        _startDistance = data->StartRevealDistance;
        _endDistance = data->EndRevealDistance;
        _tweenTime = data->RevealTweenTime;
        _distanceCurve = data->RevealDistanceCurve;
    }
    if (auto* rig = _cameraRig.Get()) rig->SetDistance(_startDistance);
    // The callbacks hold a handle instead of `this`, so they do nothing once the manager is
    // destroyed.
    Engine::Handle<ArenaRevealManager> self(this);
    _sequence = Engine::Tween::Value<float>(0.0f, 1.0f, _tweenTime, [self](const float& t) {
        if (auto* s = self.Get()) s->ApplyRevealTime(t);
    });
    // Starts paused because the arena is still to be loaded, and is kept after completion so that
    // a later activation can rewind and replay it.
    _sequence.Pause();
    _sequence.SetAutoKill(false);
    _sequence.OnComplete([self] {
        if (auto* s = self.Get()) s->RevealCompletion();
    });
    _sequenceBuilt = true;
}

void ArenaRevealManager::OnSceneActivated() {
    if (!_sequenceBuilt) BuildRevealTween(_defaultCameraTransitionData.Get());
    _sequence.Rewind();
    if (auto* rig = _cameraRig.Get()) rig->SetDistance(_startDistance);
    SetInterfaceCameraEnabled(false);
    _isRevealAnimationCompletelStarted = false;

    // Copied because the callbacks below run later, when the static id may have been cleared or
    // replaced.
    const std::string id = _revealedMatchType;
    auto* gameData = Data::GameData::Instance();
    Data::MatchTypeData* matchType = gameData ? gameData->GetMatchTypeByID(id) : nullptr;
    if (!matchType || !matchType->HasClientData()) {
        Engine::Log::Error("Match type data for revealed match type '" + id + "' was null");
        // Even without an arena the UI must be triggered, since the caller of Load waits for the
        // continue click.
        RevealCompletion();
        return;
    }
    if (auto* text = _arenaNameText.Get()) text->SetText(matchType->Name());
    for (auto& image : _arenaColorImages)
        if (auto* i = image.Get()) i->SetColor(matchType->ArenaRevealColor());

    Engine::Handle<ArenaRevealManager> self(this);
    matchType->GetArenaRevealTemplate()
        .Then([self, id](const std::string& revealTemplate) {
            auto* s = self.Get();
            if (!s) return;
            Engine::GameObject* arena = nullptr;
            if (!revealTemplate.empty() && Engine::SceneManager::HasTemplate(revealTemplate))
                arena = Engine::SceneManager::Instantiate(revealTemplate, s->_arenaContainer.Get());
            if (!arena) {
                Engine::Log::Error("Arena template for revealed match type '" + id + "' was null");
                s->RevealCompletion();
                return;
            }
            _currentArena = Engine::Handle<Engine::GameObject>(arena);
            // Drops an earlier listener first; overwriting its id would leave it registered with
            // no way to remove it. Listening starts only now, so a touch cannot skip a reveal
            // whose arena is still loading.
            s->UnsubscribeTouch();
            s->_touchListener = Match::UserTouchManager::OnTouchStarted().Add([self] {
                if (auto* r = self.Get()) r->Skip();
            });
            s->_sequence.Play();
        })
        .Catch([self, id](const Engine::Error& error) {
            Engine::Log::Error("Arena template for revealed match type '" + id +
                               "' was null: " + Engine::ErrorMessage(error));
            if (auto* s = self.Get()) s->RevealCompletion();
        });
}

void ArenaRevealManager::RevealCompletion() {
    if (auto* animator = _uiAnimator.Get()) animator->SetTrigger(SHOW_UI_TRIGGER_NAME);
    _isRevealAnimationCompletelStarted = true;
}

void ArenaRevealManager::Skip() {
    UnsubscribeTouch();
    // The tween may have finished before the touch, and the UI trigger must not be set twice.
    if (_isRevealAnimationCompletelStarted) return;
    // The camera and the flash at their end; the completion runs here, not again at the end.
    _sequence.Pause();
    ApplyRevealTime(1.0f);
    RevealCompletion();
}

void ArenaRevealManager::OnContinueButtonClickedHandler() {
    if (_nextSceneToLoad) Helpers::RuvoScenesManager::ActivateScene(*_nextSceneToLoad).Done();
    if (!_sequenceCompletePromise) return;
    // Taken out of the static before resolving, so a continuation that calls Load again keeps its
    // new promise, and a second click finds nothing to resolve.
    Engine::Promise<void> done = std::move(*_sequenceCompletePromise);
    _sequenceCompletePromise.reset();
    done.Resolve();
}

void ArenaRevealManager::UnsubscribeTouch() {
    if (_touchListener) Match::UserTouchManager::OnTouchStarted().Remove(*_touchListener);
    _touchListener.reset();
}

void ArenaRevealManager::OnSceneDeactivatedOrUnloaded() {
    ClearReveal();
    UnsubscribeTouch();
    // Paused, not killed: _sequenceBuilt stays true, so the next activation rewinds this same
    // tween instead of building another.
    if (_sequence.IsActive()) _sequence.Pause();
    SetInterfaceCameraEnabled(true);
}

void ArenaRevealManager::OnDestroy() {
    // The touch event outlives this object, so the listener is removed here as well as on
    // deactivation.
    UnsubscribeTouch();
    if (_sequence.IsActive()) _sequence.Kill();
}

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
