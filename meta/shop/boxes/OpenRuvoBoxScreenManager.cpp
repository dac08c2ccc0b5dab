/*
 * Runs the opening of one box as a chain of promises. Load stores the bundle and a completion
 * promise, then activates the scene; OnSceneActivated builds the box and cards and waits for a
 * touch, after which the box opens, loose resources are shown, the cards fly out and a second
 * touch makes the box disappear. CompleteSequence then resolves the promise Load returned. The
 * bundle, promise and current box are shared between these calls, so an activation counter keeps
 * an older chain from acting on a newer box.
 */
#include "meta/shop/boxes/OpenRuvoBoxScreenManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/core/data/GameData.h"
#include "meta/account/GainResourcesFlow.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

namespace {

[[maybe_unused]] const bool g_resetRegisteredOpenRuvoBoxScreen = [] {
    Engine::Runtime::AddResetHandler("OpenRuvoBoxScreenManager", [] { OpenRuvoBoxScreenManager::ResetStaticState(); });
    return true;
}();

// Marks a chain that was abandoned, not one that failed; the Catch below compares the message with
// it.
constexpr const char* STOPPED = "The box screen was opened again";

}  // namespace

void OpenRuvoBoxScreenManager::ResetStaticState() {
    _resourceBundle = {};
    _sequenceCompletePromise.reset();
    _lootBoxAnimator = {};
    _nextEjectTimer = 0.0;
}

Engine::Promise<void> OpenRuvoBoxScreenManager::Load(const Account::RuvoResourceBundle& resourceBundle) {
    // Must be stored before the scene is activated, because OnSceneActivated builds the box and
    // cards from it.
    _resourceBundle = resourceBundle;
    if (!Helpers::RuvoScenesManager::LoadedScreen(SCENE_NAME)) {
        // Nobody could tap the box: the caller (the gain flow) goes on without it.
        Engine::Log::Warning("OpenRuvoBoxScreenManager: scene \"" + std::string(SCENE_NAME) +
                             "\" is not loaded, the box is not shown");
        _sequenceCompletePromise.reset();
        return Engine::Promise<void>::Resolved();
    }
    Engine::Promise<void> done;
    // Set before activation, so the promise is in place for the sequence that activation starts.
    _sequenceCompletePromise = done;
    Helpers::RuvoScenesManager::ActivateScene(SCENE_NAME).Done();
    return done;
}

void OpenRuvoBoxScreenManager::Start() {
    // The listener list is static and shared, so it gets a handle instead of a plain this, and
    // OnDestroy removes the entry by its id.
    Engine::Handle<OpenRuvoBoxScreenManager> self(this);
    _ejectListener = LootingSequence::OnEject().Add([self] {
        if (auto* s = self.Get()) s->OnEject();
    });
}

void OpenRuvoBoxScreenManager::OnDestroy() {
    if (_ejectListener) LootingSequence::OnEject().Remove(*_ejectListener);
    _ejectListener.reset();
}

void OpenRuvoBoxScreenManager::OnEject() {
    auto* box = _lootBoxAnimator.Get();
    if (!box) return;
    const double now = Engine::Time::GameTime();
    // Ejects that come too soon after the last bump are dropped, not queued. The card still flies;
    // just the box animation is skipped.
    if (now < _nextEjectTimer) return;
    _nextEjectTimer = now + DELAY_BETWEEN_EJECTION_ANIMATION;
    box->TriggerBoxEjectAnimation();
}

void OpenRuvoBoxScreenManager::CreateBox() {
    if (auto* container = _boxContainer.Get()) {
        // Works on a copy of the child list, since destroying children may change the container's
        // own.
        const auto children = container->Children();
        for (auto* child : children) Engine::Destroy(child);
    }
    // Cleared first, so the early returns below leave no box. The touch sequence then skips the
    // box animations and still shows the rewards.
    _lootBoxAnimator = {};
    // A bundle that does not name its source is shown with the shop's box.
    const auto source = _resourceBundle.BoxSource == Account::RuvoBoxSource::Unknown ? Account::RuvoBoxSource::Shop
                                                                                     : _resourceBundle.BoxSource;
    auto* gameData = Data::GameData::Instance();
    std::string model = _defaultBoxModel;
    if (gameData && !gameData->_ruvoBoxesData.empty()) {
        const Data::RuvoBoxData* box = gameData->GetBoxByType(source, _resourceBundle.BoxSizeType);
        if (!box) return;  // logged by the lookup
        model = box->GetBoxBySize(_resourceBundle.BoxSizeType);
    }
    if (model.empty() || !Engine::SceneManager::HasTemplate(model)) {
        Engine::Log::Error("OpenRuvoBoxScreenManager: no box model \"" + model + "\" for source " +
                           Data::RuvoBoxSourceName(source));
        return;
    }
    auto* container = _boxContainer.Get();
    Engine::GameObject* object = Engine::SceneManager::Instantiate(model, container);
    if (!object) {
        Engine::Log::Error("OpenRuvoBoxScreenManager: no box model \"" + model + "\"");
        return;
    }
    if (container) {
        // Places the box exactly on the container, with the identity rotation whatever the model
        // brings along.
        object->GetTransform().SetPosition(container->GetTransform().Position());
        object->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    auto* animator = object->GetComponentInChildren<LootBoxAnimator>(true);
    if (!animator) {
        Engine::Log::Error("OpenRuvoBoxScreenManager: box model \"" + model + "\" has no LootBoxAnimator");
        return;
    }
    _lootBoxAnimator = Engine::Handle<LootBoxAnimator>(animator);
    animator->ResetAnimator();
}

// Sends gems, coins, stars and power through a gain flow of their own. Match types, skins and new
// characters are left out of that bundle; they appear here as cards.
Engine::Promise<void> OpenRuvoBoxScreenManager::ShowLooseResources() const {
    Account::RuvoResourceBundle loose;
    loose.Gems = _resourceBundle.Gems;
    loose.RuvoCoins = _resourceBundle.RuvoCoins;
    loose.Stars = _resourceBundle.Stars;
    loose.RuvanPower = _resourceBundle.RuvanPower;
    return GainResourcesFlow(loose, Account::ReceivedResourcesOrigin::None, false, _progressionRoadsRewardsDisplayer)
        .Execute(false);
}

void OpenRuvoBoxScreenManager::OnSceneActivated() {
    CreateBox();
    if (auto* cards = _lootingSequence.Get()) cards->Initialize(_resourceBundle);

    using Pemrik::Utils::PromiseUtils;
    Engine::Handle<OpenRuvoBoxScreenManager> self(this);
    // Each activation takes a new number that its chain remembers. If the screen opens again while
    // chain 1 is waiting for a touch, the counter becomes 2 and current() returns null for chain 1
    // from then on.
    const int activation = ++_activation;
    // The screen of this activation, none once it is gone or opened again.
    auto current = [self, activation]() -> OpenRuvoBoxScreenManager* {
        auto* s = self.Get();
        return s && s->_activation == activation ? s : nullptr;
    };
    // Rejecting skips all remaining steps and goes straight to the Catch.
    auto stopped = [] { return Engine::Promise<void>::Rejected(std::string(STOPPED)); };
    PromiseUtils::OnTouchEndedPromise()
        .Then([current, stopped] {
            // Checked again in each step, because the screen may have been reopened or destroyed
            // while the previous step was waiting.
            if (!current()) return stopped();
            auto* box = _lootBoxAnimator.Get();
            return box ? box->TriggerOpenBoxAnimation() : Engine::Promise<void>::Resolved();
        })
        .Then([current, stopped] {
            auto* s = current();
            return s ? s->ShowLooseResources() : stopped();
        })
        .Then([current, stopped] {
            auto* s = current();
            if (!s) return stopped();
            auto* cards = s->_lootingSequence.Get();
            // Starts after the loose resources are done, and the next touch counts only once the
            // last card has landed.
            return cards ? cards->PlayCardSequence() : Engine::Promise<void>::Resolved();
        })
        .Then([current, stopped] { return current() ? PromiseUtils::OnTouchEndedPromise() : stopped(); })
        .Then([current, stopped] {
            if (!current()) return stopped();
            auto* box = _lootBoxAnimator.Get();
            return box ? box->TriggerBoxDisappearAnimation() : Engine::Promise<void>::Resolved();
        })
        .Then([current] {
            if (auto* s = current()) s->CompleteSequence();
        })
        .Catch([](const Engine::Error& error) {
            const std::string message = Engine::ErrorMessage(error);
            // Returns without touching _sequenceCompletePromise, which may by now belong to the
            // newer box.
            if (message == STOPPED) return;  // a later box took the screen over
            Engine::Log::Error("OpenRuvoBoxScreenManager: the box sequence failed: " + message);
            if (_sequenceCompletePromise) {
                // A real failure is passed on to whoever called Load, so the caller does not wait
                // for a box that cannot finish.
                Engine::Promise<void> failed = std::move(*_sequenceCompletePromise);
                _sequenceCompletePromise.reset();
                failed.Reject(error);
            }
        });
}

void OpenRuvoBoxScreenManager::CompleteSequence() {
    if (!_sequenceCompletePromise) {
        Engine::Log::Error("Error: Sequence is not in progress!");
        return;
    }
    // Taken out of the shared slot before resolving, because a continuation may call Load for the
    // next box at once and store a new promise there.
    Engine::Promise<void> done = std::move(*_sequenceCompletePromise);
    _sequenceCompletePromise.reset();
    done.Resolve();
}

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
