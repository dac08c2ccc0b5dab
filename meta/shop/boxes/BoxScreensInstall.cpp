/*
 * Builds the object trees of the box opening and arena reveal screens in code and registers them
 * with the SceneManager by name. InstallBoxScreens is the entry: it hands over the builders and
 * fills two display callbacks, while the Build functions create objects and wire components
 * together through their public fields. Names hold the parts together. BuildOpenBoxScreen stores
 * card template names that LootingSequence later instantiates, and the controllers use
 * LootBoxAnimator's trigger constants plus event strings that its OnAnimationEvent compares, so a
 * name changed on one side alone breaks the link.
 */
#include "meta/shop/boxes/BoxScreensInstall.h"

#include <memory>
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "meta/account/RewardDisplays.h"
#include "meta/lobby/widgets/RewardCardViewCard.h"
#include "meta/shop/boxes/ArenaRevealManager.h"
#include "meta/shop/boxes/OpenRuvoBoxScreenManager.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

namespace {

constexpr int RARITY_COUNT = 3;  // common, rare, legendary

// Makes a named child carrying one new component and returns that component, so a builder can
// store it in a screen's field in one expression.
template <class T>
T* BoxChild(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent)->AddComponent<T>();
}

// Shared by all reward card templates. Nothing is filled in here: LootingSequence::AddCard sets
// text, image and effects on the instance it creates.
void BuildRewardCard(Engine::GameObject& object) {
    auto* card = object.AddComponent<Lobby::RewardCardViewCard>();
    card->_image = BoxChild<Engine::UI::Image>(object, "Image");
    card->_text = BoxChild<Engine::UI::Text>(object, "Text");
    card->_effectsContainer = Engine::GameObject::Create("Effects", &object);
}

// The box drops in (shaking as it lands), opens on "OpenBox" (shaking as the lid flies), bumps
// on each "Eject" and shrinks away on "Disappear".
std::shared_ptr<Engine::AnimatorController> BoxController() {
    auto controller = std::make_shared<Engine::AnimatorController>("LootBox");
    controller->AddTrigger(LootBoxAnimator::_OPEN_BOX_TRIGGER_NAME);
    controller->AddTrigger(LootBoxAnimator::EJECT_TRIGGER_NAME);
    controller->AddTrigger(LootBoxAnimator::DISAPPEAR_TRIGGER_NAME);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Drop", 0.5f).AddEvent(0.4f, "LandShake").AddTransition("Closed").ExitTime(1.0f);
    layer.AddState("Closed", 1.0f, true).AddTransition("Opening").If(LootBoxAnimator::_OPEN_BOX_TRIGGER_NAME);
    // BoxOpened lies inside the state, so the promise of TriggerOpenBoxAnimation resolves while
    // Opening is still playing. The event strings must match those in
    // LootBoxAnimator::OnAnimationEvent; an unmatched name is ignored there, and the opening
    // sequence would wait forever.
    layer.AddState("Opening", 0.6f).AddEvent(0.2f, "OpenShake").AddEvent(0.5f, "BoxOpened").AddTransition("Open").ExitTime(1.0f);
    layer.AddState("Open", 1.0f, true);
    layer.AddState("Eject", 0.1f).AddTransition("Open").ExitTime(1.0f);
    layer.AddState("Disappearing", 0.4f).AddEvent(0.3f, "BoxDisappeared").AddTransition("Gone").ExitTime(1.0f);
    layer.AddState("Gone", 1.0f, true);
    // Cards can leave in quick succession, so an eject that arrives during the previous bump
    // restarts it. Starting from any state also means the box need not have returned to Open
    // first.
    layer.AddAnyStateTransition("Eject").If(LootBoxAnimator::EJECT_TRIGGER_NAME).CanTransitionToSelf();
    layer.AddAnyStateTransition("Disappearing").If(LootBoxAnimator::DISAPPEAR_TRIGGER_NAME);
    layer.SetDefaultState("Drop");
    return controller;
}

std::shared_ptr<Engine::AnimatorController> ShakeController() {
    auto controller = std::make_shared<Engine::AnimatorController>("LootBoxShake");
    controller->AddTrigger(LootBoxAnimator::LANDSHAKE_TRIGGER_NAME);
    controller->AddTrigger(LootBoxAnimator::OPEN_SHAKE_TRIGGER_NAME);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Still", 1.0f, true);
    layer.AddState("Shake", 0.2f).AddTransition("Still").ExitTime(1.0f);
    // Both triggers lead to the same shake. They stay separate because LootBoxAnimator fires a
    // different one for landing and for opening.
    layer.AddAnyStateTransition("Shake").If(LootBoxAnimator::LANDSHAKE_TRIGGER_NAME);
    layer.AddAnyStateTransition("Shake").If(LootBoxAnimator::OPEN_SHAKE_TRIGGER_NAME);
    layer.SetDefaultState("Still");
    return controller;
}

void BuildLootBox(Engine::GameObject& object) {
    auto* animator = object.AddComponent<Engine::Animator>();
    animator->SetController(BoxController());
    auto* box = object.AddComponent<LootBoxAnimator>();
    box->_animator = animator;
    // The shake has its own animator on a child object, so it can run at the same time as the Drop
    // or Opening state that sets it off.
    auto* shake = BoxChild<Engine::Animator>(object, "Shake");
    shake->SetController(ShakeController());
    box->_shakeAnimator = shake;
}

void BuildOpenBoxScreen() {
    auto* root = Engine::GameObject::Create(OpenRuvoBoxScreenManager::SCENE_NAME);
    auto* screen = root->AddComponent<OpenRuvoBoxScreenManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    screen->_boxContainer = Engine::GameObject::Create("BoxContainer", root);
    // Used by CreateBox when there is no game data or it lists no boxes; otherwise the model name
    // comes from the data.
    screen->_defaultBoxModel = LOOT_BOX_TEMPLATE;
    auto* cards = BoxChild<LootingSequence>(*root, "Cards");
    // Puts the row of cards one unit below the spawn point, before the scale of the Cards object
    // is applied.
    cards->_itemOffsetY = -1.0f;
    cards->_itemsSpawnPoint = Engine::GameObject::Create("SpawnPoint", &cards->GetGameObject());
    cards->_startScaleMultiplier = 0.2f;
    cards->_gemsCard = GEMS_CARD_TEMPLATE;
    cards->_ruvoCoinsCard = RUVO_COINS_CARD_TEMPLATE;
    cards->_starsCard = STARS_CARD_TEMPLATE;
    cards->_matchTypeCard = MATCH_TYPE_CARD_TEMPLATE;
    // Appends the names in rarity order, giving for example PowerRewardCard0, PowerRewardCard1 and
    // PowerRewardCard2. InstallBoxScreens registers the same names with the same bound; a name
    // listed here but not registered there makes AddCard log an error and leave the card out.
    for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        cards->_lobbyRuvanAssets._powerRewardCard.push_back(POWER_CARD_TEMPLATE_PREFIX + std::to_string(rarity));
        cards->_lobbyRuvanAssets._unknownRuvanRewardCardView.push_back(UNKNOWN_RUVAN_CARD_TEMPLATE_PREFIX +
                                                                       std::to_string(rarity));
    }
    cards->_lobbyRuvanAssets._skinrRewardCardView = SKIN_CARD_TEMPLATE;
    screen->_lootingSequence = cards;
}

void BuildArenaRevealScreen() {
    auto* root = Engine::GameObject::Create(ArenaRevealManager::SCENE_NAME);
    auto* reveal = root->AddComponent<ArenaRevealManager>();
    reveal->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    reveal->_arenaContainer = Engine::GameObject::Create("ArenaContainer", root);
    reveal->_cameraRig = Match::MatchCameraContainer::Build(*Engine::GameObject::Create("CameraRig", root));
    auto* transition = BoxChild<Match::ArenaCameraTransitionData>(*root, "CameraTransition");
    // The end distance is larger than the start, which is what makes the camera move away from the
    // arena: from 40 to 75 over a tween time of 3.
    transition->StartRevealDistance = 40.0f;
    transition->EndRevealDistance = 75.0f;
    transition->RevealTweenTime = 3.0f;
    reveal->_defaultCameraTransitionData = transition;
    reveal->_flashImage = BoxChild<Engine::UI::Image>(*root, "Flash");
    // Stays white while its alpha falls from 1 to 0, so the flash no longer covers the arena at
    // the end of the gradient.
    reveal->_flashGradient = Engine::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    reveal->_arenaColorImages = {BoxChild<Engine::UI::Image>(*root, "ArenaGlow")};
    auto* ui = BoxChild<Engine::Animator>(*root, "Ui");
    auto controller = std::make_shared<Engine::AnimatorController>("ArenaRevealUi");
    controller->AddTrigger(ArenaRevealManager::SHOW_UI_TRIGGER_NAME);
    auto& layer = controller->AddLayer("Base");
    // The interface waits in Hidden until the manager's trigger arrives. The name and the continue
    // button are children of this animator's object.
    layer.AddState("Hidden", 1.0f, true).AddTransition("Shown").If(ArenaRevealManager::SHOW_UI_TRIGGER_NAME);
    layer.AddState("Shown", 1.0f, true);
    layer.SetDefaultState("Hidden");
    ui->SetController(controller);
    reveal->_uiAnimator = ui;
    reveal->_arenaNameText = BoxChild<Engine::UI::Text>(ui->GetGameObject(), "Name");
    // The listener holds a plain pointer to the manager, which sits on the root object that the
    // button also hangs under.
    BoxChild<Engine::UI::Button>(ui->GetGameObject(), "Continue")->OnClick().AddListener([reveal] {
        reveal->OnContinueButtonClickedHandler();
    });
}

}  // namespace

void InstallBoxScreens() {
    using Engine::SceneManager;
    // Registers a builder, not a finished box: the objects and both controllers are made anew when
    // the builder runs.
    SceneManager::RegisterTemplate(LOOT_BOX_TEMPLATE, [](Engine::GameObject& o) { BuildLootBox(o); });
    auto card = [](Engine::GameObject& o) { BuildRewardCard(o); };
    for (const char* name : {GEMS_CARD_TEMPLATE, RUVO_COINS_CARD_TEMPLATE, STARS_CARD_TEMPLATE, MATCH_TYPE_CARD_TEMPLATE,
                             SKIN_CARD_TEMPLATE})
        SceneManager::RegisterTemplate(name, card);
    // Covers the same rarities as the loop in BuildOpenBoxScreen; change both through
    // RARITY_COUNT.
    for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        SceneManager::RegisterTemplate(POWER_CARD_TEMPLATE_PREFIX + std::to_string(rarity), card);
        SceneManager::RegisterTemplate(UNKNOWN_RUVAN_CARD_TEMPLATE_PREFIX + std::to_string(rarity), card);
    }
    SceneManager::RegisterScene(OpenRuvoBoxScreenManager::SCENE_NAME, [](Engine::Scene&) { BuildOpenBoxScreen(); });
    SceneManager::RegisterScene(ArenaRevealManager::SCENE_NAME, [](Engine::Scene&) { BuildArenaRevealScreen(); });

    // The gain flow reaches the screens through these two callbacks and waits on the promise they
    // return, so it needs no direct dependency on the screen classes.
    Account::RewardDisplays::OpenRuvoBoxScreen = [](const Account::RuvoResourceBundle& bundle) {
        return OpenRuvoBoxScreenManager::Load(bundle);
    };
    // No next scene is passed, so a reveal opened by the gain flow names no scene to follow it.
    Account::RewardDisplays::ArenaReveal = [](const std::string& matchType) {
        return ArenaRevealManager::Load(matchType, std::nullopt);
    };
}

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
