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

}  // namespace

void OpenRuvoBoxScreenManager::ResetStaticState() {
    _resourceBundle = {};
    _sequenceCompletePromise.reset();
    _lootBoxAnimator = {};
    _nextEjectTimer = 0.0;
}

Engine::Promise<void> OpenRuvoBoxScreenManager::Load(const Account::RuvoResourceBundle& resourceBundle) {
    _resourceBundle = resourceBundle;
    if (!Helpers::RuvoScenesManager::LoadedScreen(SCENE_NAME)) {
        // Nobody could tap the box: the caller (the gain flow) goes on without it.
        Engine::Log::Warning("OpenRuvoBoxScreenManager: scene \"" + std::string(SCENE_NAME) +
                             "\" is not loaded, the box is not shown");
        _sequenceCompletePromise.reset();
        return Engine::Promise<void>::Resolved();
    }
    Engine::Promise<void> done;
    _sequenceCompletePromise = done;
    Helpers::RuvoScenesManager::ActivateScene(SCENE_NAME).Done();
    return done;
}

void OpenRuvoBoxScreenManager::Start() {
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
    if (now < _nextEjectTimer) return;
    _nextEjectTimer = now + DELAY_BETWEEN_EJECTION_ANIMATION;
    box->TriggerBoxEjectAnimation();
}

void OpenRuvoBoxScreenManager::CreateBox() {
    if (auto* container = _boxContainer.Get()) {
        const auto children = container->Children();
        for (auto* child : children) Engine::Destroy(child);
    }
    _lootBoxAnimator = {};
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
    auto box = [] { return _lootBoxAnimator.Get(); };
    PromiseUtils::OnTouchEndedPromise()
        .Then([box] {
            auto* b = box();
            return b ? b->TriggerOpenBoxAnimation() : Engine::Promise<void>::Resolved();
        })
        .Then([self] {
            auto* s = self.Get();
            return s ? s->ShowLooseResources() : Engine::Promise<void>::Resolved();
        })
        .Then([self] {
            auto* s = self.Get();
            auto* cards = s ? s->_lootingSequence.Get() : nullptr;
            return cards ? cards->PlayCardSequence() : Engine::Promise<void>::Resolved();
        })
        .Then([] { return PromiseUtils::OnTouchEndedPromise(); })
        .Then([box] {
            auto* b = box();
            return b ? b->TriggerBoxDisappearAnimation() : Engine::Promise<void>::Resolved();
        })
        .Then([self] {
            if (auto* s = self.Get()) s->CompleteSequence();
        })
        .Catch([](const Engine::Error& error) {
            Engine::Log::Error("OpenRuvoBoxScreenManager: the box sequence failed: " + Engine::ErrorMessage(error));
            if (_sequenceCompletePromise) {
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
    Engine::Promise<void> done = std::move(*_sequenceCompletePromise);
    _sequenceCompletePromise.reset();
    done.Resolve();
}

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
