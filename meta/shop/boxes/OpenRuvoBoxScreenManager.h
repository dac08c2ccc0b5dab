#pragma once
// The box opening screen (scene "OpenRuvoBox"): the box model of the bundle's source and size
// drops in; a touch opens it, the loose resources are celebrated one by one (gems, coins, each
// character's power, stars), the reward cards fly out, and a second touch makes the box
// disappear, which ends the sequence. The bundle is applied to the account before; the screen
// only shows it. Main thread only.
#include <optional>
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "meta/account/RewardDisplays.h"
#include "meta/account/RuvoResourceBundle.h"
#include "meta/shop/boxes/LootBoxAnimator.h"
#include "meta/shop/boxes/LootingSequence.h"
#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

class OpenRuvoBoxScreenManager : public Helpers::RuvoSingleSceneManager {
public:
    static constexpr const char* SCENE_NAME = "OpenRuvoBox";
    static constexpr float DELAY_BETWEEN_EJECTION_ANIMATION = 0.1f;

    Engine::Handle<Engine::GameObject> _boxContainer;
    Engine::Handle<LootingSequence> _lootingSequence;
    // The box model (a SceneManager template) when the game data holds no box data at all.
    std::string _defaultBoxModel;
    // The loose resources' displayer; none: the shared one.
    Account::IProgressionRoadsRewardsDisplayer* _progressionRoadsRewardsDisplayer = nullptr;

    // Stores the bundle and opens the screen; resolves when the box has disappeared (at once,
    // with a warning, when the screen is not loaded). A step that fails rejects it.
    static Engine::Promise<void> Load(const Account::RuvoResourceBundle& resourceBundle);
    static void ResetStaticState();
    static LootBoxAnimator* CurrentLootBox() { return _lootBoxAnimator.Get(); }
    static bool IsSequenceInProgress() { return _sequenceCompletePromise.has_value(); }

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}
    void Start() override;
    void OnDestroy() override;

    // A card left the box: at most one eject animation per DELAY_BETWEEN_EJECTION_ANIMATION.
    void OnEject();

private:
    void CreateBox();
    Engine::Promise<void> ShowLooseResources() const;
    void CompleteSequence();

    static inline Account::RuvoResourceBundle _resourceBundle;
    static inline std::optional<Engine::Promise<void>> _sequenceCompletePromise;
    static inline Engine::Handle<LootBoxAnimator> _lootBoxAnimator;
    static inline double _nextEjectTimer = 0.0;

    std::optional<Engine::CallbackId> _ejectListener;
    // Bumped at each activation: the steps of an earlier activation's sequence stop.
    int _activation = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
