/*
 * Builds the lobby home and the match type selection screen object by object in code, then
 * connects the home to the rest of the game. InstallLobbyMenu registers the builders under their
 * scene and template names and fills hook slots with lambdas. While building, widgets are created
 * first and then stored in handles of the manager component that later drives them. The hooks that
 * touch the home look it up on each call, through its instance or the scenes manager, and do no
 * more than log when there is none.
 */
#include "meta/lobbymenu/LobbyMenuInstall.h"

#include <tuple>

#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/lobby/LobbySocialHooks.h"
#include "contracts/lobby/LobbyRewardHooks.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/lobby/RewardedVideoRoadBadgeHooks.h"
#include "contracts/lobby/LobbyStartupHooks.h"
#include "contracts/services/AnalyticsSources.h"
#include "engine/core/ChildObjects.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "meta/lobby/LobbySocialScenes.h"
#include "meta/lobby/friends/FriendsScreenManager.h"
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/lobbymenu/LobbyHelper.h"
#include "meta/lobbymenu/LobbyMenuManager.h"
#include "meta/lobbymenu/MatchTypeSelectionManager.h"
#include "meta/utils/LoadedImageDisplay.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "meta/account/MatchSelectionUtils.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/templates/PopupBuild.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Hierarchy.h"

namespace Ruvo::Lobby {

namespace {

// The selection screen gets this name rather than a card, so the name registered in
// InstallLobbyMenu and the one given to the screen have to be the same.
constexpr const char* CARD_TEMPLATE = "MatchTypeSelectionCard";

using Engine::Child;
using Engine::ChildObject;
using Ruvo::UI::Build::Place;

// Adds a counter badge with its number text as a child and hides it, so a fresh screen shows no
// badge before something switches it on.
UI::BadgeUI* Badge(Engine::GameObject& parent, const std::string& name) {
    auto* badge = Child<UI::BadgeUI>(parent, name);
    badge->_textValue = Child<Engine::UI::Text>(badge->GetGameObject(), "Value");
    badge->GetGameObject().SetActive(false);
    return badge;
}

UI::ProgressBarWithSliderUI* Bar(Engine::GameObject& parent, const std::string& name) {
    auto* bar = Child<UI::ProgressBarWithSliderUI>(parent, name);
    bar->_textPowerPoints = Child<Engine::UI::Text>(bar->GetGameObject(), "Text");
    bar->_powerSlider = Child<Engine::UI::Slider>(bar->GetGameObject(), "Slider");
    return bar;
}

// The lobby home that is loaded: its instance once it ran its first update, else the screen
// the scenes manager holds for "Menu" (its first activation comes before that update).
LobbyMenuManager* LoadedLobbyMenu() {
    if (auto* menu = LobbyMenuManager::Instance()) return menu;
    // The cast gives null when no screen is held or it is of another type, so each caller checks
    // the result.
    return dynamic_cast<LobbyMenuManager*>(Helpers::RuvoScenesManager::LoadedScreen("Menu"));
}

void ShowLoginMessagesOnLobby() {
    auto* menu = LoadedLobbyMenu();
    auto* overlay = menu ? menu->loginMessagesManager.Get() : nullptr;
    if (!overlay) {
        Engine::Log::Warning("Lobby: no login messages overlay to show");
        return;
    }
    Engine::Log::Debug("Lobby: login messages asked");
    overlay->TryShowPendingMessages();
}

// Without a loaded home or side bar the promise is already resolved, so a caller waiting on it
// goes on at once.
Engine::Promise<void> ShowOwnPortraitOnLobbySideBar() {
    auto* menu = LoadedLobbyMenu();
    auto* bar = menu ? menu->_menuSideBar.Get() : nullptr;
    if (!bar) return Engine::Promise<void>::Resolved();
    Engine::Log::Debug("Lobby: side bar portrait asked");
    return bar->ShowOwnPortrait();
}

// A member who joined while another screen was open: the lobby's party panel takes them in.
void PartyPanelTakesMember(const std::string& memberPublicId) {
    auto* menu = LoadedLobbyMenu();
    auto* panel = menu ? menu->PartyManager() : nullptr;
    if (!panel) return;
    // The event is made up here with just the public id; its other fields keep their defaults, so
    // the panel can rely on nothing else.
    Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent event;
    event.member.public_id = memberPublicId;
    panel->OnPartyMemberJoined(event);
}

// A counter of the top bar: a dark pill with its icon on the left and its number beside it.
void DressCounter(UI::NumericProgressUI& counter, glm::vec2 position, const Engine::Color& icon) {
    Engine::GameObject& object = counter.GetGameObject();
    Place(object, {1.0f, 1.0f}, position, {190.0f, 56.0f});
    // Made first, so the icon and the number, added after it, lie on top.
    Ruvo::UI::Build::Picture(object, "Back", Ruvo::UI::Build::Centre, {0.0f, 0.0f}, {190.0f, 56.0f},
                             Engine::Color{0.04f, 0.08f, 0.16f, 0.9f});
    Ruvo::UI::Build::Picture(object, "Icon", {0.0f, 0.5f}, {30.0f, 0.0f}, {36.0f, 36.0f}, icon);
    counter._numericText = Ruvo::UI::Build::Label(object, "Value", {0.0f, 0.5f}, {115.0f, 0.0f}, {130.0f, 50.0f}, 30.0f, "0");
    counter._isApplyCommaSeparation = true;
}

// The side bar in the upper left corner: the player's portrait and name; the top bar in the
// upper right: the coins and the gems the menu fills.
void PlaceNameAndCounters(LobbyMenuManager& menu, MenuSideBar& sideBar, OutOfMatch::AccountPortraits::PortraitController* portrait) {
    Engine::GameObject& bar = sideBar.GetGameObject();
    Place(bar, {0.0f, 1.0f}, {200.0f, -48.0f}, {360.0f, 64.0f});
    // The portrait and the name already exist as children, so the back is moved to the first
    // sibling place; left last, it would cover them.
    Ruvo::UI::Build::Picture(bar, "Back", Ruvo::UI::Build::Centre, {0.0f, 0.0f}, {360.0f, 64.0f},
                             Engine::Color{0.04f, 0.08f, 0.16f, 0.9f})
        ->GetGameObject()
        .SetSiblingIndex(0);
    if (portrait) {
        Place(portrait->GetGameObject(), {0.0f, 0.5f}, {34.0f, 0.0f}, {52.0f, 52.0f});
        // The picture has its own object and is given the frame's 52 by 52 too; empty handles on
        // the way just skip this.
        if (auto* display = portrait->_loadedImageDisplay.Get())
            if (auto* picture = display->image.Get()) Place(picture->GetGameObject(), Ruvo::UI::Build::Centre, {0.0f, 0.0f}, {52.0f, 52.0f});
    }
    if (auto* name = sideBar._usernameText.Get()) {
        Place(name->GetGameObject(), {0.0f, 0.5f}, {200.0f, 0.0f}, {270.0f, 56.0f});
        name->SetFontSize(30.0f);
        name->SetColor(Engine::Colors::White);
        name->SetAlignment(Engine::UI::TextAnchor::MiddleLeft);
        // The name is shown exactly as given: markup typed into it stays plain text.
        name->SetRichText(false);
        name->SetRaycastTarget(false);
    }
    if (auto* version = sideBar._versionNumber.Get()) version->GetGameObject().SetActive(false);
    // Both counters hang from the upper right corner; their positions are 210 apart, which leaves
    // a gap of 20 between two pills 190 wide.
    if (auto* coins = menu._ruvoCoinsProgress.Get()) DressCounter(*coins, {-330.0f, -48.0f}, Engine::Color{0.996f, 0.827f, 0.075f, 1.0f});
    if (auto* gems = menu._gemsNumericProgress.Get()) DressCounter(*gems, {-120.0f, -48.0f}, Engine::Color{0.3f, 0.85f, 0.55f, 1.0f});
}

}  // namespace

// Fills an object with a match type card and its box widget. The same builder serves the
// registered card template and the lobby's single card, so it adds the components itself and
// returns nothing; a caller that needs the card asks the object for it.
void BuildMatchTypeSelectionCard(Engine::GameObject& object) {
    auto* card = object.AddComponent<MatchTypeSelectionCard>();
    card->_canvasGroup = object.AddComponent<Engine::UI::CanvasGroup>();
    card->_animator = object.AddComponent<Engine::Animator>();
    card->_matchTypeName = Child<Engine::UI::Text>(object, "Name");
    card->_matchTypeImage = {Child<Engine::UI::Image>(object, "Preview")};
    card->_matchTypeCoinPoolProgress = Bar(object, "CoinPool");
    card->_elementsToEnableOnAvlableMatchType = {ChildObject(object, "Available")};
    card->_elementsToDisableOnAvlableMatchType = {ChildObject(object, "Locked")};
    auto* box = Child<RuvoBoxProgressUI>(object, "Box");
    Engine::GameObject& boxObject = box->GetGameObject();
    box->_boxImage = Child<Engine::UI::Image>(boxObject, "BoxImage");
    box->_progressBar = Bar(boxObject, "Tokens");
    box->_availableBoxesCounter = Badge(boxObject, "BoxesBadge");
    box->_claimBoxButton = Child<Engine::UI::Button>(boxObject, "Claim");
    // The button belongs to the card's own tree, so the plain pointer in the listener is good for
    // as long as the button is there to be clicked. The lobby replaces this listener with its own.
    box->_claimBoxButton.Get()->OnClick().AddListener([card] { card->OnRuvoBoxClickedCallback(); });
    box->_boxMatchTypeId = Child<Engine::UI::Text>(boxObject, "MatchTypeId");
    card->_ruvoBoxProgressUI = box;
}

// Builds the whole home under one root and returns its manager. Order matters here: siblings added
// later lie over earlier ones, and helpers that read the menu's handles, such as
// PlaceNameAndCounters, must run after those handles are set. The listeners capture the menu or
// the party as plain pointers, which holds because the buttons sit under the root that carries
// both components.
LobbyMenuManager* BuildLobbyMenuScreen() {
    // A screen-filling canvas that hears the pointer: its backdrop under everything, the play
    // button in the lower right corner.
    auto* root = Engine::UI::CreateUIObject("Menu");
    auto* party = root->AddComponent<LobbyMenuPartyManager>();
    auto* menu = root->AddComponent<LobbyMenuManager>();
    menu->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    root->AddComponent<Engine::UI::GraphicRaycaster>();
    Ruvo::UI::Build::Picture(*root, "Backdrop", Ruvo::UI::Build::Centre, {0.0f, 0.0f}, {4096.0f, 4096.0f},
                             Engine::Color{0.10f, 0.20f, 0.36f, 1.0f});

    auto* stand = Child<Account::LobbyRuvanDisplayer>(*root, "Stand");
    menu->_ruvanDisplayer = stand;
    auto* sideBar = Child<MenuSideBar>(*root, "SideBar");
    sideBar->_usernameText = Child<Engine::UI::Text>(sideBar->GetGameObject(), "Name");
    sideBar->_myPortrait = BuildPortrait(sideBar->GetGameObject(), "Portrait", false);
    sideBar->_versionNumber = Child<Engine::UI::Text>(sideBar->GetGameObject(), "Version");
    menu->_menuSideBar = sideBar;
    menu->_menuSideBarAnimator = sideBar->GetGameObject().AddComponent<Engine::Animator>();
    menu->_MenuSideBarHitArea = ChildObject(*root, "SideBarHitArea");

    auto* cardObject = ChildObject(*root, "MatchTypeCard");
    BuildMatchTypeSelectionCard(*cardObject);
    auto* card = cardObject->GetComponent<MatchTypeSelectionCard>();
    menu->_matchTypeSelectionCard = card;
    // BuildMatchTypeSelectionCard already bound this button to the card. Without clearing it, one
    // click would run both the card's callback and the menu's.
    card->_ruvoBoxProgressUI.Get()->_claimBoxButton.Get()->OnClick().RemoveAllListeners();
    card->_ruvoBoxProgressUI.Get()->_claimBoxButton.Get()->OnClick().AddListener([menu] { menu->ClaimRuvoBoxClickedCallback(); });

    menu->_ruvoCoinsProgress = Child<UI::NumericProgressUI>(*root, "Coins");
    menu->_gemsNumericProgress = Child<UI::NumericProgressUI>(*root, "Gems");
    // Has to follow the portrait, name and counter handles above: it skips an empty handle without
    // a word, so an earlier call would leave those widgets unplaced.
    PlaceNameAndCounters(*menu, *sideBar, sideBar->_myPortrait.Get());
    menu->_selfTeamLeaderIcon = ChildObject(*root, "SelfLeader");
    menu->_selfTeamReadyIcon = ChildObject(*root, "SelfReady");
    auto* play = Ruvo::UI::Build::TextButton(*root, "Play", {1.0f, 0.0f}, {-170.0f, 90.0f}, {260.0f, 100.0f}, "Play").button;
    // Play and Ready run the same callback on the menu, so the choice between starting a match and
    // toggling ready is not made by the buttons.
    play->OnClick().AddListener([menu] { menu->InstantMatchClickedCallback(); });
    menu->_playButton = play;
    // Above Play: a local match against bots.
    auto* training =
        Ruvo::UI::Build::TextButton(*root, "Training", {1.0f, 0.0f}, {-170.0f, 210.0f}, {260.0f, 100.0f}, "Training").button;
    training->OnClick().AddListener([menu] { menu->TrainingClickedCallback(); });
    // A party member's ready toggle where the leader's Play sits: "Ready", and "Cancel" once ready.
    auto readyFace = Ruvo::UI::Build::TextButton(*root, "Ready", {1.0f, 0.0f}, {-170.0f, 90.0f}, {260.0f, 100.0f}, "");
    auto* ready = readyFace.button->GetGameObject().AddComponent<ReadyButton>();
    // Both captions lie on the same spot over the button, whose own caption is empty; each pass
    // stores the new label's object in the field its pointer names, so the component can switch
    // between them.
    for (auto [indicator, name, caption] : {std::tuple{&ready->_readyIndicator, "ReadyIndicator", "Ready"},
                                            std::tuple{&ready->_cancelIndicator, "CancelIndicator", "Cancel"}})
        *indicator = &Ruvo::UI::Build::Label(ready->GetGameObject(), name, Ruvo::UI::Build::Centre, {0.0f, 0.0f},
                                             {260.0f, 100.0f}, 24.0f, caption)->GetGameObject();
    ready->SetMode(false);
    // Hidden from the start, as it takes exactly the place of Play.
    ready->GetGameObject().SetActive(false);
    readyFace.button->OnClick().AddListener([menu] { menu->InstantMatchClickedCallback(); });
    menu->_readyButton = ready;
    auto* canvasAnimator = root->AddComponent<Engine::Animator>();
    // The animator's controller is put together here in code, with one trigger and two states;
    // Idle is the default, so the canvas starts there.
    auto controller = std::make_shared<Engine::AnimatorController>("LobbyCanvas");
    controller->AddTrigger("Trigger");
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Idle", 1.0f, true);
    layer.AddState("EnterMatch", 1.0f);
    layer.SetDefaultState("Idle");
    canvasAnimator->SetController(controller);
    menu->_canvasAnimator = canvasAnimator;
    auto* overlay = Child<Engine::UI::CanvasGroup>(*root, "ReadyOverlay");
    overlay->SetAlpha(0.0f);
    overlay->GetGameObject().SetActive(false);
    menu->_readyOverlay = overlay;
    menu->_disableOnReadyGroups = {Child<Engine::UI::CanvasGroup>(*root, "Buttons")};
    menu->_characterNameText = Child<Engine::UI::Text>(*root, "CharacterName");
    menu->_shortIdText = Child<Engine::UI::Text>(*root, "ShortId");
    menu->_matchPassesLeftText = Child<Engine::UI::Text>(*root, "PassesLeft");
    menu->_matchPassesLeftProgressBar = Child<Engine::UI::Slider>(*root, "PassesBar");
    menu->_matchPassesNextRefillText = Child<Engine::UI::Text>(*root, "PassesRefill");
    menu->_rewardedVideoRoadButton = ChildObject(*root, "VideoRoad");
    // This is the badge the rewarded video hook in InstallLobbyMenu updates; while the handle is
    // empty that hook does nothing.
    menu->_rewardedVideoNotificationCounter = Badge(*root, "VideoRoadBadge");
    menu->_shopNotificationCounter = Badge(*root, "ShopBadge");
    menu->_newsNotificationCounter = Badge(*root, "NewsBadge");
    menu->_invitesNotificationCounter = Badge(*root, "InvitesBadge");
    menu->_ruvanNotificationCounter = Badge(*root, "RuvansBadge");
    menu->_inboxNotificationCounter = Badge(*root, "InboxBadge");
    menu->_portraitNotificationCounter = Badge(*root, "PortraitBadge");

    // One pass for each of two party places. The displayer, the add button, the leader icon and
    // the ready icon of a place share an index in four lists, so every pass has to append to all
    // of them: index 0 has its add button 330 left of the centre, index 1 has it 330 right.
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k);
        party->_partyMemberRuvanDisplayers.emplace_back(Child<Account::LobbyRuvanDisplayer>(*root, "MemberStand" + n));
        // The free places beside the own character: a "+" that opens the friends screen.
        party->_addTeammateButtons.emplace_back(Ruvo::UI::Build::TextButton(
            *root, "AddTeammate" + n, Ruvo::UI::Build::Centre, {k == 0 ? -330.0f : 330.0f, 0.0f}, {140.0f, 140.0f}, "+").button);
        party->_teamLeaderIcons.emplace_back(ChildObject(*root, "MemberLeader" + n));
        party->_teamReadyIcons.emplace_back(ChildObject(*root, "MemberReady" + n));
    }
    auto* leave = Child<Engine::UI::Button>(*root, "LeaveParty");
    leave->OnClick().AddListener([party] { party->LeavePartyButtonCallback(); });
    party->_leavePartyBtn = &leave->GetGameObject();
    party->_buttonsCanvasGroup = Child<Engine::UI::CanvasGroup>(*root, "PartyButtons");
    menu->loginMessagesManager = BuildLoginMessagesOverlay(*root);
    OutOfMatch::Screens::Roads::BuildProgressionRoadsPanel(*root);
    return menu;
}

// Registers the builders and fills the hooks; nothing is built yet. It has to run before a scene
// or card is asked for by name, and a second run would put equal lambdas into the hook slots
// again.
void InstallLobbyMenu() {
    Engine::SceneManager::RegisterTemplate(CARD_TEMPLATE, [](Engine::GameObject& card) { BuildMatchTypeSelectionCard(card); });
    Engine::SceneManager::RegisterScene("Menu", [](Engine::Scene&) { BuildLobbyMenuScreen(); });
    Engine::SceneManager::RegisterScene(MatchTypeSelectionManager::SCENE, [](Engine::Scene&) {
        auto* root = Engine::GameObject::Create(MatchTypeSelectionManager::SCENE);
        auto* screen = root->AddComponent<MatchTypeSelectionManager>();
        screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
        screen->_matchTypesCardContainer = Engine::GameObject::Create("Cards", root);
        screen->_matchTypeSelectionCardTemplate = CARD_TEMPLATE;
        screen->_backButton = Child<Engine::UI::Button>(*root, "Back");
        screen->_menuButton = Child<Engine::UI::Button>(*root, "MenuButton");
        screen->_ruvoCoinsNumericProgress = Child<UI::NumericProgressUI>(*root, "Coins");
        screen->_gemsNumericProgress = Child<UI::NumericProgressUI>(*root, "Gems");
    });

    // What the lobby asks of its social screens.
    LobbyMenuHooks::TryShowPendingLoginMessages = [] { ShowLoginMessagesOnLobby(); };
    LobbyMenuHooks::UnseenPortraitCount = [] { return AccountPortraitsNotificationsManager::CountUnseenPortraitIds(); };
    LobbyMenuHooks::ShowOwnSideBarPortrait = [] { return ShowOwnPortraitOnLobbySideBar(); };
    // Done ends the chain, so the caller does not wait for the screen to load.
    LobbyMenuHooks::OpenFriendsScreen = [] { ScreenManagers::FriendsScreenManager::Load().Done(); };
    LobbySocialHooks::PartyPanelMemberJoined = [](const std::string& id) { PartyPanelTakesMember(id); };

    LobbyStartupHooks::ClearLobbyFirstTimeFlag = [] { LobbyMenuManager::ClearFirstTimeFlag(); };
    AnalyticsSources::LobbyRuvanNotificationCount = [] { return LobbyHelper::GetRuvanNotificationCount(); };
    // The match context keeps the lobby's selection to what the selection rules allow.
    LobbyMatchHooks::IsMatchTypeAllowedForSelection = [](const std::string& id) {
        return OutOfMatch::Utils::MatchSelectionUtils::IsMatchTypeAllowedForSelection(id);
    };
    LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection = [] {
        // The optional result is flattened, so the hook answers with a string even when no match
        // type is enabled.
        return OutOfMatch::Utils::MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection().value_or("");
    };
    // Uses the instance alone, unlike LoadedLobbyMenu: a home that has not had its first update
    // yet is passed over.
    RewardedVideoRoadBadgeHooks::UpdateRewardedVideoRoadNotifications = [] { if (auto* menu = LobbyMenuManager::Instance()) if (auto* badge = menu->_rewardedVideoNotificationCounter.Get()) badge->UpdateNotificationCounter(LobbyMenuHooks::RewardedVideoRoadNotificationCount()); };
    LobbyRewardHooks::UpdateResources = [] {
        if (auto* menu = LobbyMenuManager::Instance()) menu->UpdateResources();
    };
    LobbyRewardHooks::ShowPendingAnnouncement = [](const std::string& scene) {
        // The home shows its announcement through its own method, while another screen must
        // implement ILobbyMenuInterface; one that does not, or is not loaded, fails the cast and
        // nothing is shown.
        if (scene == "Menu") {
            if (auto* menu = LobbyMenuManager::Instance()) menu->ShowPendingAnnouncement();
            return;
        }
        auto* screen = dynamic_cast<ILobbyMenuInterface*>(Helpers::RuvoScenesManager::LoadedScreen(scene));
        if (screen) LobbyAnnouncementsManager::ShowPendingAnnouncement(*screen, scene).Done();
    };
}

}  // namespace Ruvo::Lobby
