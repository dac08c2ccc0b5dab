/*
 * Builds the friends, settings, account and reveal screens in code, along with the row and
 * portrait templates their lists use. RegisterLobbySocialScenes() hands the builders to the
 * SceneManager by name and builds nothing itself. A scene builder starts with ScreenRoot(), then
 * adds child objects and stores each one the screen needs in a field of the screen component. That
 * component is constructed before its fields are filled, so it cannot use them in its constructor.
 * Template builders wire up an object they are given instead of making a root.
 */
#include "meta/lobby/LobbySocialScenes.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/game/ui/UiAnimations.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/lobby/account/AccountInfoScreenManager.h"
#include "meta/lobby/friends/FriendSlots.h"
#include "meta/lobby/friends/FriendsScreenManager.h"
#include "meta/lobby/loginmessages/LoginMessagesManager.h"
#include "meta/lobby/portraits/PortraitController.h"
#include "meta/lobby/reveal/RuvanRevealManager.h"
#include "meta/lobby/settings/SettingsPanel.h"
#include "meta/utils/LoadedImageDisplay.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "shell/ui/buttons/OnOffButtonUI.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/LevelProgressUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::Lobby {
namespace {

using OutOfMatch::AccountPortraits::PortraitController;
using ScreenManagers::AccountInfoScreenManager;
using ScreenManagers::FriendsScreenManager;
using ScreenManagers::MatchTypeWinsDisplay;

// Each name is used twice: to register a template in RegisterLobbySocialScenes() and as the
// template field of a screen. Keep both uses on the constant, or the screen will ask for a name
// nobody registered.
constexpr const char* FRIEND_SLOT_TEMPLATE = "FriendSlot";
constexpr const char* FRIEND_INVITE_SLOT_TEMPLATE = "FriendInviteSlot";
constexpr const char* WINS_DISPLAY_TEMPLATE = "MatchTypeWinsDisplay";
constexpr const char* PORTRAIT_TEMPLATE = "PortraitSelection";

// Returns the component, not the object; callers that need to nest further go through
// GetGameObject().
template <class T>
T* SocialChild(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent)->AddComponent<T>();
}

Engine::GameObject* SocialObject(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent);
}

// The badge starts hidden, so whoever sets its value must also activate its object. This holds for
// the level bar, the portraits and the invitations counter alike.
Ruvo::UI::BadgeUI* SocialBadge(Engine::GameObject& parent, const std::string& name) {
    auto* badge = SocialChild<Ruvo::UI::BadgeUI>(parent, name);
    badge->_textValue = SocialChild<Engine::UI::Text>(badge->GetGameObject(), "Value");
    badge->GetGameObject().SetActive(false);
    return badge;
}

// A button whose click runs `action`.
Engine::UI::Button* SocialButton(Engine::GameObject& parent, const std::string& name, std::function<void()> action) {
    auto* button = SocialChild<Engine::UI::Button>(parent, name);
    // An empty action leaves the button without a listener, so no empty function is ever called on
    // a click.
    if (action) button->OnClick().AddListener(std::move(action));
    return button;
}

// A screen root: the screen component and its canvas.
template <class T>
T* ScreenRoot(const std::string& name) {
    // The root has no parent. Its canvas becomes the only entry of _canvases, replacing whatever T
    // put there, so T needs a field of that name that takes such a list.
    auto* root = Engine::GameObject::Create(name);
    auto* screen = root->AddComponent<T>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    return screen;
}

// ---- the friends screen ----

// A list row of the friends screen: its size and its face (the list stacks the rows).
constexpr glm::vec2 kFriendRow{560.0f, 90.0f};
// The fixed size matters because FriendList() does not size its rows: a row without it would not
// fit the column's spacing.
void SlotFace(Engine::GameObject& object) {
    Engine::UI::RectTransform::Of(object)->SetSizeDelta(kFriendRow);
    object.AddComponent<Engine::UI::Image>()->SetColor(Engine::Color{0.16f, 0.22f, 0.38f, 1.0f});
}

// A column of rows from the top of a box of `size` centred at `position`.
Engine::GameObject* FriendList(Engine::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    Engine::GameObject& box = Ruvo::UI::Build::Box(parent, name, Ruvo::UI::Build::Centre, position, size)->GetGameObject();
    auto* column = box.AddComponent<Engine::UI::VerticalLayoutGroup>();
    // With control and forced expansion both off, the column only places the rows and leaves their
    // size alone. Rows of 90 with a spacing of 10 therefore start 100 apart, and three of them
    // take 3 x 90 + 2 x 10 = 290.
    column->SetChildControlWidth(false);
    column->SetChildControlHeight(false);
    column->SetChildForceExpandWidth(false);
    column->SetChildForceExpandHeight(false);
    column->SetSpacing(10.0f);
    column->SetChildAlignment(Engine::UI::TextAnchor::UpperCenter);
    return &box;
}

// Fills a friend's row. The backgrounds, rank badges and state labels are separate objects so that
// FriendSlot can switch them one by one; their active state is not set here.
void BuildFriendSlot(Engine::GameObject& object) {
    auto* slot = object.AddComponent<Ruvo::UI::FriendSlot>();
    SlotFace(object);
    slot->_friendNameText = Ruvo::UI::Build::Label(object, "Name", {0.0f, 0.5f}, {170.0f, 0.0f}, {300.0f, 60.0f}, 26.0f);
    // The portrait is built without a button of its own, as the click belongs to the whole row
    // through _slotButton.
    slot->_portraitController = BuildPortrait(object, "Portrait", false);
    slot->_slotButton = object.AddComponent<Engine::UI::Button>();
    slot->_onlineBackground = SocialObject(object, "OnlineBackground");
    slot->_offlineBackground = SocialObject(object, "OfflineBackground");
    slot->_teammateBackground = SocialObject(object, "TeammateBackground");
    slot->_waitingBackground = SocialObject(object, "WaitingBackground");
    slot->_onlineRankBadge = SocialObject(object, "OnlineRank");
    slot->_offlineRankBadge = SocialObject(object, "OfflineRank");
    // The friend's stars over their rank, in a column between the name and Team up.
    slot->_rankText = Ruvo::UI::Build::Label(object, "Rank", {1.0f, 0.5f}, {-235.0f, -16.0f}, {80.0f, 28.0f}, 20.0f);
    // Taken as centres, the positions put the stars at 0 to 28 above the row's middle and the rank
    // at 2 to 30 below it, so the two lines do not touch.
    slot->_balanceText = Ruvo::UI::Build::Label(object, "Stars", {1.0f, 0.5f}, {-235.0f, 14.0f}, {80.0f, 28.0f}, 20.0f);
    slot->_starsIcon = SocialObject(object, "StarsIcon");
    slot->_waitingForApprovalText = SocialObject(object, "WaitingForApproval");
    slot->_cancelButton = SocialChild<Engine::UI::Button>(object, "Cancel");
    slot->_teammateLabel = SocialObject(object, "TeammateLabel");
    slot->_offlineLabel = SocialObject(object, "OfflineLabel");
    slot->_inMatchLabel = SocialObject(object, "InMatchLabel");
    slot->_waitingLabel = SocialObject(object, "WaitingLabel");
    // Placed from the right edge: 180 wide and centred at -100, it covers -190 to -10. The rank
    // column ends at -195, so widening either one needs the other moved.
    slot->_teamUpButton = Ruvo::UI::Build::TextButton(object, "TeamUp", {1.0f, 0.5f}, {-100.0f, 0.0f}, {180.0f, 70.0f}, "Team up").button;
}

// Uses the same face, name and portrait layout as BuildFriendSlot(), so both lists line up; a
// change to one row's layout belongs in the other too.
void BuildFriendInviteSlot(Engine::GameObject& object) {
    auto* slot = object.AddComponent<Ruvo::UI::FriendInviteSlot>();
    SlotFace(object);
    slot->_friendNameText = Ruvo::UI::Build::Label(object, "Name", {0.0f, 0.5f}, {170.0f, 0.0f}, {300.0f, 60.0f}, 26.0f);
    slot->_portraitController = BuildPortrait(object, "Portrait", false);
    slot->_acceptButton = Ruvo::UI::Build::TextButton(object, "Accept", {1.0f, 0.5f}, {-100.0f, 0.0f}, {180.0f, 70.0f}, "Accept").button;
    slot->_declineButton = SocialChild<Engine::UI::Button>(object, "Decline");
}

// ---- the account screen ----

void BuildWinsDisplay(Engine::GameObject& object) {
    auto* display = object.AddComponent<MatchTypeWinsDisplay>();
    display->MatchTypeNameText = SocialChild<Engine::UI::Text>(object, "Name");
    display->MatchTypeWinsText = SocialChild<Engine::UI::Text>(object, "Wins");
}

// Nests two components: the badge for the level and a progress bar that has its own text and
// slider. The badge comes from SocialBadge() and so starts hidden.
Ruvo::UI::LevelProgressUI* SocialLevelBar(Engine::GameObject& parent, const std::string& name) {
    auto* bar = SocialChild<Ruvo::UI::LevelProgressUI>(parent, name);
    bar->_levelBadge = SocialBadge(bar->GetGameObject(), "Level");
    auto* progress = SocialChild<Ruvo::UI::ProgressBarWithSliderUI>(bar->GetGameObject(), "Progress");
    progress->_textPowerPoints = SocialChild<Engine::UI::Text>(progress->GetGameObject(), "Text");
    progress->_powerSlider = SocialChild<Engine::UI::Slider>(progress->GetGameObject(), "Slider");
    bar->_progressBar = progress;
    return bar;
}

// The name prompt of the account screen (hidden until opened), with the chosen portrait.
Engine::GameObject* BuildEnterNamePanel(AccountInfoScreenManager& screen) {
    // The EnterNamePanel component must sit on the very object that is returned: the account
    // screen's name prompt takes that object from _enterNamePanel and looks the component up on
    // it.
    auto* object = SocialObject(screen.GetGameObject(), "EnterNamePanel");
    auto* panel = object->AddComponent<EnterNamePanel>();
    panel->_requirementText = SocialChild<Engine::UI::Text>(*object, "Requirement");
    panel->_nameInput = SocialChild<Engine::UI::InputField>(*object, "Name");
    panel->_okButton = SocialChild<Engine::UI::Button>(*object, "Ok");
    // Stored on the screen rather than on the panel, which is why the builder takes the whole
    // screen and not just a parent object.
    screen._myPortraitEnterNamePanel = BuildPortrait(*object, "Portrait", false);
    object->SetActive(false);
    return object;
}

Ruvo::UI::OnOffButtonUI* SocialSwitch(Engine::GameObject& parent, const std::string& name) {
    auto* object = SocialObject(parent, name);
    // The Button is not handed over through a field; it shares the object with OnOffButtonUI and
    // is already there when that component is added.
    object->AddComponent<Engine::UI::Button>();
    auto* button = object->AddComponent<Ruvo::UI::OnOffButtonUI>();
    button->_switch = SocialObject(*object, "Knob");
    // On and Off are empty objects that only mark positions for the knob, while the two canvas
    // groups below carry the enabled and disabled looks.
    button->_onPositionTransform = SocialObject(*object, "On");
    button->_offPositionTransform = SocialObject(*object, "Off");
    button->_buttonEnableGraphic = SocialChild<Engine::UI::CanvasGroup>(*object, "Enabled");
    button->_buttonDisableGraphic = SocialChild<Engine::UI::CanvasGroup>(*object, "Disabled");
    return button;
}

}  // namespace

// Makes a new child for the portrait; use BuildPortraitOn() when the object already exists, as
// with a template. Both are called further up, so they need a declaration ahead of this point.
PortraitController* BuildPortrait(Engine::GameObject& parent, const std::string& name, bool clickable) {
    return BuildPortraitOn(*SocialObject(parent, name), clickable);
}

PortraitController* BuildPortraitOn(Engine::GameObject& object, bool clickable) {
    auto* display = object.AddComponent<OutOfMatch::Utils::LoadedImageDisplay>();
    // The portrait's own object serves as the container, and the picture is a child of it, so
    // hiding the container hides the picture and badge with it.
    display->container = &object;
    display->image = SocialChild<Engine::UI::Image>(object, "Picture");
    auto* portrait = object.AddComponent<PortraitController>();
    portrait->_loadedImageDisplay = display;
    portrait->_badgeUi = SocialBadge(object, "Badge");
    // Only a clickable portrait gets a button; for the others _button is not set here, so code
    // using it must allow for that.
    if (clickable) portrait->_button = object.AddComponent<Engine::UI::Button>();
    return portrait;
}

// Builds one overlay with two message views, a regular one and one for a tournament win. The
// overlay and both views start hidden, so showing a message takes two steps: activating the
// overlay's object and the root of the chosen view.
LoginMessagesManager* BuildLoginMessagesOverlay(Engine::GameObject& parent) {
    auto* object = SocialObject(parent, "LoginMessages");
    auto* overlay = object->AddComponent<LoginMessagesManager>();
    // Captures the pointer by value and makes a hidden root with its header and body. The buttons
    // are added afterwards under the same root, so they appear and disappear with their view.
    auto view = [object](const std::string& name) {
        auto* root = SocialObject(*object, name);
        root->SetActive(false);
        return LoginMessagesManager::MessageView{root, SocialChild<Engine::UI::Text>(*root, "Header"),
                                                 SocialChild<Engine::UI::Text>(*root, "Body")};
    };
    overlay->_regularMessageDisplayItem = view("Regular");
    overlay->_regularOkButton = SocialChild<Engine::UI::Button>(*overlay->_regularMessageDisplayItem.root.Get(), "Ok");
    overlay->_regularCloseButton = SocialChild<Engine::UI::Button>(*overlay->_regularMessageDisplayItem.root.Get(), "Close");
    overlay->_tournamentWinMessageDisplayItem = view("TournamentWin");
    auto* tournament = overlay->_tournamentWinMessageDisplayItem.root.Get();
    overlay->_tournamentOkButton = SocialChild<Engine::UI::Button>(*tournament, "Ok");
    overlay->_tournamentCloseButton = SocialChild<Engine::UI::Button>(*tournament, "Close");
    object->SetActive(false);
    return overlay;
}

// Lays out the friends screen by hand. Positions are offsets from the anchor passed with them, so
// negative x values move left from a right-hand anchor and negative y values move down from a top
// one.
void BuildFriendsScreen() {
    auto* screen = ScreenRoot<FriendsScreenManager>(FriendsScreenManager::SCENE_NAME);
    Engine::GameObject& root = screen->GetGameObject();
    // A screen-filling canvas that hears the pointer: the invitations received over the
    // friends, each row with its button on the right; Back in the upper left corner.
    Engine::UI::RectTransform::Of(root);
    root.AddComponent<Engine::UI::GraphicRaycaster>();
    // The backdrop is 4096 units a side and centred, so it covers a canvas of up to that size in
    // either direction.
    Ruvo::UI::Build::Picture(root, "Backdrop", Ruvo::UI::Build::Centre, {0.0f, 0.0f}, {4096.0f, 4096.0f},
                             Engine::Color{0.10f, 0.20f, 0.36f, 1.0f});
    screen->_homeButton = SocialChild<Engine::UI::Button>(root, "Home");
    screen->_backButton = Ruvo::UI::Build::TextButton(root, "Back", {0.0f, 1.0f}, {110.0f, -60.0f}, {180.0f, 70.0f}, "Back").button;
    // At the bottom, the field for a player's id and its Invite.
    screen->_inviteButton = Ruvo::UI::Build::TextButton(root, "Invite", Ruvo::UI::Build::Bottom, {190.0f, 60.0f}, {180.0f, 70.0f}, "Invite").button;
    // Hidden until something activates it, like every badge from SocialBadge().
    screen->_invitesCounter = SocialBadge(root, "InvitesBadge");
    // Field and button share the line at height 60. Taken as centres, the field runs from -310 to
    // 90 and Invite from 100 to 280, which leaves a gap of 10.
    auto* field = Ruvo::UI::Build::Picture(root, "InviteId", Ruvo::UI::Build::Bottom, {-110.0f, 60.0f}, {400.0f, 60.0f},
                                           Engine::Color{1.0f, 1.0f, 1.0f, 0.15f});
    // Set explicitly so that the picture takes the pointer; the InputField is added to this same
    // object.
    field->SetRaycastTarget(true);
    auto* input = field->GetGameObject().AddComponent<Engine::UI::InputField>();
    input->SetTextComponent(Ruvo::UI::Build::Label(field->GetGameObject(), "Text", Ruvo::UI::Build::Centre, {0.0f, 0.0f}, {380.0f, 56.0f}, 26.0f));
    // Has the same box and font size as the typed text, so the hint stands where the input will
    // appear; the lower alpha set below tells them apart.
    auto* placeholder = Ruvo::UI::Build::Label(field->GetGameObject(), "Placeholder", Ruvo::UI::Build::Centre, {0.0f, 0.0f},
                                               {380.0f, 56.0f}, 26.0f, "Player id");
    placeholder->SetColor(Engine::Color{1.0f, 1.0f, 1.0f, 0.45f});
    input->SetPlaceholder(placeholder);
    screen->_inviteFriendInputField = input;
    // Centred at -100 and 300 high, the box runs from 50 down to -250 and holds three rows (290).
    // The invitations box runs from 200 to 100, room for one row, with 50 between the two.
    screen->_friendsSlotsContainer = FriendList(root, "Friends", {0.0f, -100.0f}, {600.0f, 300.0f});
    screen->_friendSlotTemplate = FRIEND_SLOT_TEMPLATE;
    screen->_invitesSlotsContainer = FriendList(root, "Invites", {0.0f, 150.0f}, {600.0f, 100.0f});
    screen->_inviteSlotTemplate = FRIEND_INVITE_SLOT_TEMPLATE;
    auto* tooltip = SocialChild<Ruvo::Utils::UiAnimations>(root, "Tooltip");
    // The tooltip animates its own object, so the RemoveFriend button created under it moves along
    // with it.
    tooltip->transformToAnimate = &tooltip->GetGameObject();
    screen->_removeFriendButton = SocialChild<Engine::UI::Button>(tooltip->GetGameObject(), "RemoveFriend");
    screen->_friendTooltip = tooltip;
    // The player's own id (what a friend types) and stars in the upper right corner.
    screen->_playerAccountIdDisplayText =
        Ruvo::UI::Build::Label(root, "MyId", Ruvo::UI::Build::TopRight, {-180.0f, -45.0f}, {320.0f, 40.0f}, 24.0f);
    // Sits 45 below the id line; at 40 high each, that leaves 5 between the two.
    screen->_myStars = Ruvo::UI::Build::Label(root, "MyStars", Ruvo::UI::Build::TopRight, {-180.0f, -90.0f}, {320.0f, 40.0f}, 24.0f);
}

// Wires up the settings screen in two ways: switches, dropdowns and inputs go into fields of the
// panel, while some buttons call a panel method directly through a lambda.
void BuildSettingsScreen() {
    auto* panel = ScreenRoot<SettingsPanel>(SettingsPanel::SCENE_NAME);
    Engine::GameObject& root = panel->GetGameObject();
    panel->_soundEffectsButton = SocialSwitch(root, "SoundEffects");
    panel->_musicButton = SocialSwitch(root, "Music");
    panel->_badConnectionButton = SocialSwitch(root, "BadConnection");
    panel->_lockedMovementControlButton = SocialSwitch(root, "LockedMovement");
    panel->_notificationsButton = SocialSwitch(root, "Notifications");
    panel->_languagesDropdown = SocialChild<Engine::UI::Dropdown>(root, "Languages");
    panel->_regionsDropdown = SocialChild<Engine::UI::Dropdown>(root, "Regions");
    panel->_editAddressButton = SocialChild<Engine::UI::Button>(root, "EditAddress");
    panel->_addressInputText = SocialChild<Engine::UI::InputField>(root, "Address");
    // The field holds the object, not the button, hence the address of GetGameObject(). The lambda
    // keeps a raw pointer to the panel, whose root is the button's parent, so a click must not be
    // delivered once the panel is gone.
    panel->_googleSignInButton = &SocialButton(root, "SignIn", [panel] { panel->NativeSignInCallback(); })->GetGameObject();
    panel->_googleSignOutButton = &SocialButton(root, "SignOut", [panel] { panel->NativeSignOutCallback(); })->GetGameObject();
    // Unlike the pair above, these are plain objects with no button or listener attached here.
    panel->_appleSignInButton = SocialObject(root, "OtherSignIn");
    panel->_appleSignOutButton = SocialObject(root, "OtherSignOut");
    // No field keeps this button or the two after it; their listeners are their only link to the
    // panel.
    SocialButton(root, "Back", [panel] { panel->BackToMenuCallback(); });
    SocialButton(root, "PrivacyPolicy", [panel] { panel->OpenPrivacyPolicyCallback(); });
    SocialButton(root, "TermsOfService", [panel] { panel->OpenTermsOfServiceCallback(); });
    // The lists hold the settings' defaults until the content brings its own.
    panel->_languagesData.Languages = {{"EN", "", "English"}};
    panel->_regionsData.Regions = {{"US", "United States"}};
}

void BuildAccountInfoScreen() {
    auto* screen = ScreenRoot<AccountInfoScreenManager>(AccountInfoScreenManager::SCENE_NAME);
    Engine::GameObject& root = screen->GetGameObject();
    screen->_homeButton = SocialChild<Engine::UI::Button>(root, "Home");
    screen->_backButton = SocialChild<Engine::UI::Button>(root, "Back");
    screen->_changePlayerNameButton = SocialChild<Engine::UI::Button>(root, "ChangeName");
    screen->_openPortraitsShopButton = SocialChild<Engine::UI::Button>(root, "OpenPortraits");
    screen->_myPortrait = BuildPortrait(root, "MyPortrait", false);
    screen->_playerNameText = SocialChild<Engine::UI::Text>(root, "Name");
    screen->_playerIdText = SocialChild<Engine::UI::Text>(root, "PublicId");
    screen->_highestRuvoCoinsText = SocialChild<Engine::UI::Text>(root, "HighestCoins");
    screen->_highestRuvoStarsText = SocialChild<Engine::UI::Text>(root, "HighestStars");
    screen->_playerXPBar = SocialLevelBar(root, "XpBar");
    // Starts empty. The rows come from the template named below, whose builder adds a
    // MatchTypeWinsDisplay with a name and a wins text.
    screen->_matchTypeWinsDisplaysContainer = SocialObject(root, "Wins");
    screen->_matchTypeWinsDisplayTemplate = WINS_DISPLAY_TEMPLATE;
    // The portrait collection is a subtree of its own: its entries and both closing buttons hang
    // under this object, so one SetActive() call shows or hides them all.
    auto* collection = SocialObject(root, "Portraits");
    screen->_portraitsShopContainer = collection;
    screen->_portraitContainer = SocialObject(*collection, "Entries");
    screen->_portraitTemplate = PORTRAIT_TEMPLATE;
    // Either button can close the collection: the visible Close, or the Background object behind
    // that name. Both belong in this list for the screen to treat them alike.
    screen->_closePortraitsShopButtons = {SocialChild<Engine::UI::Button>(*collection, "Close"),
                                          SocialChild<Engine::UI::Button>(*collection, "Background")};
    collection->SetActive(false);
    // The builder also sets _myPortraitEnterNamePanel on the screen, so only the panel's object is
    // left to store here.
    screen->_enterNamePanel = BuildEnterNamePanel(*screen);
}

// Puts together the character's stand, the effect and background objects, and a separate animated
// branch for the interface. Continue and the name hang under that branch, so they follow its
// animator.
void BuildRuvanRevealScreen() {
    auto* reveal = ScreenRoot<RuvanRevealManager>(RuvanRevealManager::SCENE_NAME);
    Engine::GameObject& root = reveal->GetGameObject();
    auto* stand = SocialChild<Account::LobbyRuvanDisplayer>(root, "Stand");
    stand->_ruvanContainer = SocialObject(stand->GetGameObject(), "Container");
    reveal->_ruvanDisplayer = stand;
    reveal->_revelEffectContainer = SocialObject(root, "Burst");
    auto* ui = SocialChild<Engine::Animator>(root, "Ui");
    auto controller = std::make_shared<Engine::AnimatorController>("RevealUi");
    // Uses the manager's own constant, so the trigger registered here and the one the manager
    // fires cannot drift apart in spelling.
    controller->AddTrigger(RuvanRevealManager::SHOW_UI_TRIGGER_NAME);
    // A reference to the controller's own layer, so the states added below become part of the
    // controller.
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Hidden", 1.0f, true);
    layer.AddState("Shown", 1.0f);
    // Names a state added just above; starting in Hidden keeps the interface back until the reveal
    // moves it on.
    layer.SetDefaultState("Hidden");
    ui->SetController(controller);
    reveal->_uiAnimator = ui;
    SocialButton(ui->GetGameObject(), "Continue", [reveal] { reveal->OnContinueButtonClickedHandler(); });
    reveal->_ruvanNameText = SocialChild<Engine::UI::Text>(ui->GetGameObject(), "Name");
    // Appended in order, so an object's index equals the number in its name: RarityBackground2 is
    // at index 2. Valid indices are 0 to 3, and a fifth background needs a higher loop limit.
    for (int rarity = 0; rarity < 4; ++rarity)
        reveal->_rarityBackgrounds.emplace_back(SocialObject(root, "RarityBackground" + std::to_string(rarity)));
    reveal->_skinBackground = SocialObject(root, "SkinBackground");
    // The field is a list, so more images to be coloured can be added here; the flash below is
    // kept apart and is not among them.
    reveal->_ruvanColoredImages = {SocialChild<Engine::UI::Image>(root, "ThemeGlow")};
    reveal->_flashImage = SocialChild<Engine::UI::Image>(root, "Flash");
}

// Has to run before any of these scenes or templates is asked for by name; InstallLobbySocial()
// calls it first.
void RegisterLobbySocialScenes() {
    using Engine::SceneManager;
    SceneManager::RegisterTemplate(FRIEND_SLOT_TEMPLATE, [](Engine::GameObject& o) { BuildFriendSlot(o); });
    SceneManager::RegisterTemplate(FRIEND_INVITE_SLOT_TEMPLATE, [](Engine::GameObject& o) { BuildFriendInviteSlot(o); });
    SceneManager::RegisterTemplate(WINS_DISPLAY_TEMPLATE, [](Engine::GameObject& o) { BuildWinsDisplay(o); });
    // Portraits made from the template are clickable, unlike those the other builders place with
    // BuildPortrait().
    SceneManager::RegisterTemplate(PORTRAIT_TEMPLATE, [](Engine::GameObject& o) { BuildPortraitOn(o, true); });
    // The Scene argument goes unused because each scene builder creates its own root through
    // ScreenRoot().
    SceneManager::RegisterScene(FriendsScreenManager::SCENE_NAME, [](Engine::Scene&) { BuildFriendsScreen(); });
    SceneManager::RegisterScene(SettingsPanel::SCENE_NAME, [](Engine::Scene&) { BuildSettingsScreen(); });
    SceneManager::RegisterScene(AccountInfoScreenManager::SCENE_NAME, [](Engine::Scene&) { BuildAccountInfoScreen(); });
    SceneManager::RegisterScene(RuvanRevealManager::SCENE_NAME, [](Engine::Scene&) { BuildRuvanRevealScreen(); });
}

}  // namespace Ruvo::Lobby
