// Portraits and the friends screen on the real lobby client against the dev backend.
#include <gtest/gtest.h>

#include "backend/lobby/friends/QuindleFriends.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/data/GameData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/account/AccountInfoScreenManager.h"
#include "meta/lobby/friends/FriendsScreenManager.h"
#include "match/client/input/UserTouchManager.h"
#include "meta/lobby/party/TeamInvitePopup.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using Harlo::Quindle::Friends::QuindleFriends;
using Ruvo::OutOfMatch::AccountPortraits::AccountPortraitsManager;
using Ruvo::ScreenManagers::FriendsScreenManager;
using Ruvo::UI::FriendSlot;
using nlohmann::json;

// Base for the tests below: each test starts with its own preferences directory and a client that
// is already connected and authenticated to the dev backend. The portrait and friend classes hold
// static state, so what a test leaves there has to be cleared by hand.
class SocialFixture : public Testing::LobbyFixture {
protected:
    // The order matters: preferences are closed before the data path moves, so nothing stays open
    // on the old path, and the path is set before the lobby client starts. A failed ASSERT in the
    // base SetUp only leaves that function, hence the check before connecting.
    void SetUp() override {
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefsDir.Path().string());
        LobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        ConnectAndAuthenticate();
    }
    // Friends are static data and would leak into the next test. Preferences are closed here
    // because prefsDir is a member and is destroyed only after TearDown.
    void TearDown() override {
        QuindleFriends::ResetData();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }
    PrefsTests::TempDir prefsDir;

    // Runs the client until the promise settles and hands back its value. A rejected or still
    // pending promise fails the test with EXPECT but does not stop it: the caller then gets T{},
    // such as false or an empty string. For a void promise there is nothing to return.
    template <class T>
    T Await(Engine::Promise<T> p) {
        EXPECT_TRUE(Until([&] { return !p.IsPending(); }));
        EXPECT_TRUE(p.IsResolved()) << (p.IsRejected() ? Engine::ErrorMessage(p.GetError()) : "");
        if constexpr (!std::is_void_v<T>) return p.IsResolved() ? p.Value() : T{};
    }
    // Counts what the backend has received for the event so far. The count is cumulative within a
    // test, so a repeated check of the same number means that nothing new was sent.
    size_t Sent(const std::string& event) { return ReceivedPayloads(event).size(); }
};

TEST_F(SocialFixture, UnseenPortraitsAreTheCatalogueLessTheStoredIds) {
    // Seen ids are stored as one string with a newline between them, so the test can plant two of
    // the three catalogue ids before anything is loaded.
    Engine::PlayerPrefs::SetString(AccountPortraitsNotificationsManager::SEEN_PORTRAIT_IDS_KEY,
                                          "portrait_blaze\nportrait_frost");
    // Before the catalogue is loaded the count is -1, which keeps "not known yet" apart from 0,
    // "everything seen".
    EXPECT_EQ(AccountPortraitsNotificationsManager::CountUnseenPortraitIds(), -1);
    Await(AccountPortraitsManager::LoadAvailablePortraitData());
    EXPECT_EQ(AccountPortraitsManager::GetAllAvailablePortraitIds(),
              (std::vector<std::string>{"portrait_blaze", "portrait_frost", "portrait_crown"}));
    // Three ids in the catalogue less the two stored ones leaves 1, portrait_crown.
    EXPECT_EQ(AccountPortraitsNotificationsManager::CountUnseenPortraitIds(), 1);
    EXPECT_FALSE(AccountPortraitsNotificationsManager::IsPortraitSeen("portrait_crown"));

    // Within the hour a second load asks nothing.
    Await(AccountPortraitsManager::LoadAvailablePortraitData());
    EXPECT_EQ(Sent("gql"), 1u);

    AccountPortraitsNotificationsManager::SetAllPortraitsAsSeen();
    EXPECT_EQ(AccountPortraitsNotificationsManager::CountUnseenPortraitIds(), 0);
    // Marking all as seen writes the ids back in catalogue order, in the same newline-separated
    // form that was planted above.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(AccountPortraitsNotificationsManager::SEEN_PORTRAIT_IDS_KEY),
              "portrait_blaze\nportrait_frost\nportrait_crown");
}

TEST_F(SocialFixture, OnlyTheOwnChangedPortraitIsAnsweredWithoutARequest) {
    Await(AccountPortraitsManager::LoadAvailablePortraitData());
    const std::string friendId = Register()["public_id"];
    EXPECT_EQ(Await(AccountPortraitsManager::GetAccountPortraitId(friendId)), "portrait_blaze");
    EXPECT_EQ(Await(AccountPortraitsManager::GetAccountPortraitId(friendId)), "portrait_blaze");
    // Two lookups of the same friend cost two requests: another player's portrait is asked for
    // again each time, so a change made by that player can show up.
    EXPECT_EQ(Sent("get_player_portrait"), 2u);

    // Once the backend accepts the change, the own portrait is answered locally, which is why the
    // request count below stays at 2.
    EXPECT_TRUE(Await(AccountPortraitsManager::SetAccountPortrait("portrait_crown")));
    EXPECT_EQ(Await(AccountPortraitsManager::GetAccountPortraitId(PublicId())), "portrait_crown");
    EXPECT_EQ(Sent("get_player_portrait"), 2u);

    // A refusal resolves false and leaves the cached portrait.
    EXPECT_FALSE(Await(AccountPortraitsManager::SetAccountPortrait("no_such_portrait")));
    EXPECT_EQ(Await(AccountPortraitsManager::GetAccountPortraitId(PublicId())), "portrait_crown");
    // An empty id is rejected at once, without running the client. That differs from the refusal
    // above, which resolves with false. The two requests counted below are those for
    // portrait_crown and no_such_portrait.
    auto empty = AccountPortraitsManager::SetAccountPortrait("");
    EXPECT_TRUE(empty.IsRejected());
    EXPECT_EQ(Sent("set_account_portrait"), 2u);
}

TEST_F(SocialFixture, AnUnknownOrEmptyPortraitShowsTheDefaultAndKeepsTheShownId) {
    // The fallback image comes from GameData, so the component must exist and have its default set
    // before a portrait is initialised with a bad id.
    Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>()->_defaultPortraitImage = "default_portrait";
    Await(AccountPortraitsManager::LoadAvailablePortraitData());
    auto* object = Engine::GameObject::Create("Portrait");
    auto* portrait = object->AddComponent<Ruvo::OutOfMatch::AccountPortraits::PortraitController>();
    auto* display = object->AddComponent<Ruvo::OutOfMatch::Utils::LoadedImageDisplay>();
    display->image = object->AddComponent<Engine::UI::Image>();
    portrait->_loadedImageDisplay = display;
    rt.Step();
    // A valid id first, so that there is a shown id for the bad ones to leave alone.
    portrait->InitializeSimple("portrait_frost");
    EXPECT_EQ(portrait->PortraitId(), "portrait_frost");
    for (const std::string id : {"no_such_portrait", ""}) {
        SCOPED_TRACE(id);
        // The sprite is blanked on each pass. Otherwise the default left by the first id would let
        // the second pass succeed without the controller doing anything.
        display->image->SetSprite("");
        portrait->InitializeSimple(id);
        EXPECT_EQ(display->image->Sprite(), "default_portrait");
        // The picture falls back but the id does not: PortraitId still names the last portrait
        // that existed in the catalogue.
        EXPECT_EQ(portrait->PortraitId(), "portrait_frost");
    }
    EXPECT_TRUE(log.Sink().Contains("The portrait id 'no_such_portrait' does not exist."));
}

TEST_F(SocialFixture, TheInvitePopupShowsTheInvitersPortrait) {
    Await(AccountPortraitsManager::LoadAvailablePortraitData());
    const nlohmann::json inviter = Register();
    auto* object = Engine::GameObject::Create("TeamInvite");
    auto* popup = object->AddComponent<Ruvo::UI::TeamInvitePopup>();
    auto* portraitObject = Engine::GameObject::Create("Portrait", object);
    auto* portrait = portraitObject->AddComponent<Ruvo::OutOfMatch::AccountPortraits::PortraitController>();
    portrait->_loadedImageDisplay = portraitObject->AddComponent<Ruvo::OutOfMatch::Utils::LoadedImageDisplay>();
    popup->_friendPortrait = portrait;
    // The popup starts hidden, as it would before an invitation arrives, and Open is called on the
    // inactive object.
    object->SetActive(false);
    rt.Step();
    // Only the public id and the name are filled in, so the popup has to find the portrait from
    // the id by itself.
    FriendItem item;
    item.friend_.public_id = inviter["public_id"].get<std::string>();
    item.friend_.name = "Bo";
    auto answer = popup->Open(item);
    // The portrait arrives with a backend reply after Open has returned, so the test waits for it.
    // A newly registered account has portrait_blaze.
    ASSERT_TRUE(Until([&] { return portrait->PortraitId() == "portrait_blaze"; }));
    popup->OnAcceptInviteClicked();
    // Accepting settles the promise from Open with true inside the click itself; the client is not
    // run in between.
    EXPECT_TRUE(answer.IsResolved() && answer.Value());
}

// Adds a friends screen assembled by hand: slot templates, the two containers and the manager. The
// lists are then driven from the local friend data, without real friendships on the backend.
class FriendsScreenFixture : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        if (HasFatalFailure()) return;
        // The template builds only the parts of a slot that the tests read. It is registered under
        // the name given to _friendSlotTemplate below, and the two names must match for slots to
        // be created.
        Engine::SceneManager::RegisterTemplate("FriendSlotT", [](Engine::GameObject& o) {
            auto* slot = o.AddComponent<FriendSlot>();
            auto text = [&](const char* n) { return Engine::GameObject::Create(n, &o)->AddComponent<Engine::UI::Text>(); };
            slot->_friendNameText = text("Name");
            slot->_rankText = text("Rank");
            slot->_balanceText = text("Stars");
            slot->_teamUpButton = Engine::GameObject::Create("TeamUp", &o)->AddComponent<Engine::UI::Button>();
        });
        Engine::SceneManager::RegisterTemplate("InviteSlotT", [](Engine::GameObject& o) {
            auto* slot = o.AddComponent<Ruvo::UI::FriendInviteSlot>();
            slot->_acceptButton = Engine::GameObject::Create("Accept", &o)->AddComponent<Engine::UI::Button>();
            slot->_declineButton = Engine::GameObject::Create("Decline", &o)->AddComponent<Engine::UI::Button>();
        });
        auto* object = Engine::GameObject::Create("FriendsScreen");
        screen = object->AddComponent<FriendsScreenManager>();
        screen->_friendSlotTemplate = "FriendSlotT";
        screen->_friendsSlotsContainer = Engine::GameObject::Create("Friends", object);
        screen->_inviteSlotTemplate = "InviteSlotT";
        screen->_invitesSlotsContainer = Engine::GameObject::Create("Invites", object);
        rt.Step();
    }
    // Writes straight into the client's friend data and sends nothing. The name is "n" plus the
    // id, so that tests can tell the two apart, and the screen shows the entry only after its
    // lists are refreshed.
    void Friend(const std::string& id, FriendStatus status, FriendshipType type = FriendshipType::Accepted) {
        QuindleFriends::RegisterOrUpdateFriend({id, "n" + id}, status, type);
    }
    // Reads one value from each friend slot, in display order. It takes a plain function pointer,
    // so the lambdas passed to it cannot capture anything.
    std::vector<std::string> Shown(std::string (*what)(FriendSlot&)) {
        std::vector<std::string> out;
        for (const auto& s : screen->FriendSlots()) out.push_back(what(*s.Get()));
        return out;
    }
    FriendsScreenManager* screen = nullptr;
};

TEST_F(FriendsScreenFixture, OnlineFriendsFirstThenByStarsWithRanksFromTheLeaderboard) {
    Friend("off90", FriendStatus::Offline);
    Friend("on30", FriendStatus::Idle);
    Friend("on50", FriendStatus::Away);
    Friend("pending", FriendStatus::Offline, FriendshipType::OutgoingInvite);
    // "gone" has no slot: ranks still count its place.
    FriendsScreenManager::SetCachedLeaderboard({{"gone", 99}, {"off90", 90}, {"on50", 50}, {"on30", 30}});
    screen->RefreshLists();
    // Away and idle both count as online, so on50 and on30 come before off90 although off90 has
    // the most stars. The outgoing invitation comes last.
    EXPECT_EQ(Shown([](FriendSlot& s) { return s.Data().ID; }),
              (std::vector<std::string>{"on50", "on30", "off90", "pending"}));
    // The first slot is on50, third on the leaderboard after gone (99) and off90 (90), so its rank
    // reads "03". Counting only the friends with slots would give "02", which belongs to off90 in
    // the third slot.
    EXPECT_EQ(Shown([](FriendSlot& s) { return s._rankText->GetText(); })[0], "03");
    EXPECT_EQ(Shown([](FriendSlot& s) { return s._rankText->GetText(); })[2], "02");
    EXPECT_EQ(Shown([](FriendSlot& s) { return s._balanceText->GetText(); })[0], "50");
    EXPECT_EQ(Shown([](FriendSlot& s) { return s._friendNameText->GetText(); })[3], "(PENDING) npending");
    EXPECT_EQ(screen->FriendSlots()[3]->ViewStatus(), Ruvo::UI::FriendSlotViewStatus::Pending);

    // Away shows online, but only an idle friend can be asked to team up.
    FriendSlot& away = *screen->FriendSlots()[0].Get();
    EXPECT_EQ(away.ViewStatus(), Ruvo::UI::FriendSlotViewStatus::Online);
    EXPECT_FALSE(away._teamUpButton->Interactable());
    EXPECT_TRUE(screen->FriendSlots()[1]->_teamUpButton->Interactable());
}

TEST_F(FriendsScreenFixture, StatusesOfTheFirstSixtyFriendsAtMostEveryTwentySeconds) {
    std::vector<std::string> ids;
    // Seventy friends, ten above the limit. Numbering from 100 gives all ids three digits, f100 to
    // f169, so their text order is the same as the order they were added in.
    for (int i = 0; i < 70; ++i) {
        const std::string id = "f" + std::to_string(100 + i);
        Friend(id, FriendStatus::Idle);
        ids.push_back(id);
    }
    screen->RefreshLists();
    EXPECT_EQ(Sent("load_friend_list"), 0u) << "no request in the first 20 s";
    // Just past the 20 second interval. The first refresh after it may send, and the second one
    // straight away falls inside the next interval.
    Advance(20.5);
    screen->RefreshLists();
    screen->RefreshLists();
    ASSERT_TRUE(Until([&] { return Sent("load_friend_list") >= 1; }));
    // Another second of running gives a wrongly sent second request time to arrive before the
    // count is taken.
    Advance(1.0);
    const auto sent = ReceivedPayloads("load_friend_list");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries f100 to f159 in list order; the last ten are left out.
    EXPECT_EQ(sent[0]["ids"].get<std::vector<std::string>>(), std::vector<std::string>(ids.begin(), ids.begin() + 60));
}

TEST_F(FriendsScreenFixture, TheTouchThatOpensTheTooltipDoesNotCloseItTheNextOneDoes) {
    auto* tooltipObject = Engine::GameObject::Create("Tooltip", &screen->GetGameObject());
    screen->_friendTooltip = tooltipObject->AddComponent<Ruvo::Utils::UiAnimations>();
    Friend("pal", FriendStatus::Idle);
    Friend("sent", FriendStatus::Offline, FriendshipType::OutgoingInvite);
    // Activation fills the lists, as the slot count below shows without a call to RefreshLists,
    // and it also starts the screen listening for touch ends.
    screen->OnSceneActivated();
    ASSERT_EQ(screen->FriendSlots().size(), 2u);
    // The outgoing invitation sits in slot 1, after the online friend in slot 0.
    screen->FriendSlots()[1]->OnSlotClicked();
    EXPECT_FALSE(screen->ActiveFriendData()) << "a pending invitation ignores clicks";
    screen->FriendSlots()[0]->OnSlotClicked();
    ASSERT_TRUE(screen->ActiveFriendData());
    EXPECT_EQ(screen->ActiveFriendData()->ID, "pal");
    // A click happens before its own touch has ended, so the screen must let one touch end pass
    // after opening. Otherwise the tooltip would vanish as soon as the finger lifts.
    Ruvo::Match::UserTouchManager::OnTouchEnded().Invoke();
    EXPECT_TRUE(screen->ActiveFriendData()) << "the opening touch ends";
    Ruvo::Match::UserTouchManager::OnTouchEnded().Invoke();
    EXPECT_FALSE(screen->ActiveFriendData());
    // After deactivation a click still sets the active friend, but the two touch ends that closed
    // the tooltip above no longer have any effect.
    screen->OnSceneDeactivatedOrUnloaded();
    screen->FriendSlots()[0]->OnSlotClicked();
    Ruvo::Match::UserTouchManager::OnTouchEnded().Invoke();
    Ruvo::Match::UserTouchManager::OnTouchEnded().Invoke();
    EXPECT_TRUE(screen->ActiveFriendData()) << "touches go unheard while the screen is away";
}

TEST_F(FriendsScreenFixture, AnAcceptWithoutAnyReplyGivesTheButtonBackAndHidesTheLoader) {
    Friend("inviter", FriendStatus::Offline, FriendshipType::IncomingInvite);
    screen->RefreshLists();
    ASSERT_EQ(screen->InviteSlots().size(), 1u);
    // The handle becomes empty when the slot is destroyed, while the plain reference below would
    // dangle. The wait therefore checks the handle before it touches the button.
    Engine::Handle<Ruvo::UI::FriendInviteSlot> handle = screen->InviteSlots()[0];
    Ruvo::UI::FriendInviteSlot& slot = *handle.Get();
    // Twenty withheld replies rather than one, so that if the client sends the request again, the
    // repeats go unanswered too.
    json withheld = json::array();
    for (int i = 0; i < 20; ++i) withheld.push_back({{"mode", "withhold"}});
    Script("accept_direct_friend_invite", withheld);
    // The overlay may have been hidden before this point, so the test compares with a starting
    // count instead of expecting exactly one message.
    const size_t hidden = log.Sink().CountContaining("Hiding load overlay...");
    slot.OnAcceptClicked();
    // The button is disabled within the click, so a second press cannot send another accept while
    // the first is open.
    EXPECT_FALSE(slot._acceptButton->Interactable());
    ASSERT_TRUE(Until([&] { return !handle.Get() || slot._acceptButton->Interactable(); }, 0.5, 120.0));
    // This has to be an ASSERT: the lines after it rely on the slot not having been removed.
    ASSERT_TRUE(handle.Get()) << "the slot went as if the backend had answered";
    EXPECT_EQ(log.Sink().CountContaining("Hiding load overlay..."), hidden + 1);
    EXPECT_EQ(screen->InviteSlots().size(), 1u) << "a request without a reply changes no list";
    EXPECT_EQ(screen->FriendSlots().size(), 0u);
}

TEST_F(FriendsScreenFixture, TypedIdsThatCannotBeInvitedAreRefusedBeforeAnyRequest) {
    auto* popupObject = Engine::GameObject::Create("Popups");
    auto* manager = popupObject->AddComponent<Ruvo::UI::GenericPopupManager>();
    auto* messageObject = Engine::GameObject::Create("Message", popupObject);
    auto* popup = messageObject->AddComponent<Ruvo::UI::GenericPopup>();
    popup->DescriptionText = Engine::GameObject::Create("Text", messageObject)->AddComponent<Engine::UI::Text>();
    // Messages from the screen reach this popup through the manager, so its description text is
    // where the test reads each refusal.
    manager->_messagePopup = popup;
    auto* field = Engine::GameObject::Create("Input", &screen->GetGameObject())->AddComponent<Engine::UI::InputField>();
    screen->_inviteFriendInputField = field;
    rt.Step();
    Friend("friend", FriendStatus::Idle);
    Friend("sent", FriendStatus::Offline, FriendshipType::OutgoingInvite);
    const std::string nobody = "x' OR 1=1; --";
    // Each case pairs the typed text with the message the player sees: nothing typed, the own id,
    // an accepted friend and an invitation already on its way.
    struct Case {
        std::string typed, shown;
    };
    for (const Case& c : std::vector<Case>{{"", "Specify an ID first!"},
                                           {PublicId(), "You can't invite yourself! Send your ID to someone else."},
                                           {"friend", "Friendship already exists"},
                                           {"sent", "An invite was already sent"}}) {
        SCOPED_TRACE(c.typed);
        field->SetText(c.typed);
        screen->OnInviteClicked();
        // The message is checked right after the click, without running the client, so the refusal
        // must come from local data.
        EXPECT_EQ(popup->DescriptionText->GetText(), c.shown);
    }
    // Running for half a second lets any request that was sent by mistake arrive, so that the zero
    // below means something.
    Advance(0.5);
    EXPECT_EQ(Sent("direct_friend_invite"), 0u);

    // Any other text goes to the backend as the request's data, and its refusal is shown.
    field->SetText(nobody);
    screen->OnInviteClicked();
    ASSERT_TRUE(Until([&] { return popup->DescriptionText->GetText() == "No such account: '" + nobody + "'"; }));
    EXPECT_EQ(ReceivedPayloads("direct_friend_invite")[0]["id"], nobody);
    // Scripts a reply with status 500 for the next invitation. The field still holds the same
    // text, and the expected message differs from the one on display, so the wait cannot be met by
    // the old text.
    Script("direct_friend_invite", json::array({{{"mode", "reply"}, {"reply", {{"status", 500}}}}}));
    screen->OnInviteClicked();
    ASSERT_TRUE(Until([&] { return popup->DescriptionText->GetText() == "Error occured: STATUS_GENERAL_ERROR"; }));
}

// Adds an account screen with its portrait list filled and the own portrait already shown, which
// is the starting point for choosing another one and for the badges.
class AccountScreenFixture : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        if (HasFatalFailure()) return;
        Ruvo::Account::ClientServices::Initialize();
        // The account carries the id of the authenticated client, so the screen's portrait lookup
        // concerns this player. The name is what the screen should display.
        Ruvo::Account::ClientServices::AccountManager()->InitAccount(
            nlohmann::json{{"public_id", PublicId()}, {"name", "Tester"}, {"status", 0}});
        // Only portrait_blaze is stored as seen, and this is done before the screen builds its
        // list, so portrait_frost and portrait_crown start out as new.
        Engine::PlayerPrefs::SetString(AccountPortraitsNotificationsManager::SEEN_PORTRAIT_IDS_KEY, "portrait_blaze");
        Await(AccountPortraitsManager::LoadAvailablePortraitData());
        Engine::SceneManager::RegisterTemplate("PortraitT", [](Engine::GameObject& o) {
            auto* portrait = o.AddComponent<Ruvo::OutOfMatch::AccountPortraits::PortraitController>();
            auto* badgeObject = Engine::GameObject::Create("Badge", &o);
            auto* badge = badgeObject->AddComponent<Ruvo::UI::BadgeUI>();
            badge->_textValue = Engine::GameObject::Create("Count", badgeObject)->AddComponent<Engine::UI::Text>();
            portrait->_badgeUi = badge;
            portrait->_button = o.AddComponent<Engine::UI::Button>();
        });
        auto* object = Engine::GameObject::Create("AccountInfoScreen");
        screen = object->AddComponent<Ruvo::ScreenManagers::AccountInfoScreenManager>();
        screen->_portraitTemplate = "PortraitT";
        screen->_portraitContainer = Engine::GameObject::Create("Portraits", object);
        screen->_portraitsShopContainer = Engine::GameObject::Create("Collection", object);
        screen->_playerNameText = Engine::GameObject::Create("Name", object)->AddComponent<Engine::UI::Text>();
        rt.Step();
        screen->OnSceneActivated();
        // The saved portrait comes from the backend, so set-up waits for it. Without this a test
        // could click before the screen knows which portrait is the saved one.
        ASSERT_TRUE(Until([&] { return screen->LastPortraitId() == "portrait_blaze"; }));
    }
    // The account services are static and are reset before the base clears the friends and closes
    // the preferences, the reverse of the order in SetUp.
    void TearDown() override {
        Ruvo::Account::ClientServices::ResetForTesting();
        SocialFixture::TearDown();
    }
    // One flag for each selectable portrait, in list order, true while its badge object is active.
    std::vector<bool> Badges() {
        std::vector<bool> out;
        for (const auto& p : screen->SelectablePortraits()) out.push_back(p->_badgeUi->GetGameObject().ActiveSelf());
        return out;
    }
    Ruvo::ScreenManagers::AccountInfoScreenManager* screen = nullptr;
};

TEST_F(AccountScreenFixture, ChoosingAnotherPortraitThenTheSavedOneAgainSavesNothing) {
    EXPECT_EQ(screen->_playerNameText->GetText(), "Tester");
    // Clicking only moves the local choice, which changes at once; saving is a separate step
    // through TrySetAccountPortrait.
    screen->SelectablePortraits()[1]->OnPortraitClicked();
    EXPECT_EQ(screen->LastPortraitId(), "portrait_frost");
    screen->SelectablePortraits()[0]->OnPortraitClicked();
    // The choice is back at the saved portrait_blaze, so the promise resolves without a request.
    // The half second afterwards would let a stray one arrive.
    auto saved = screen->TrySetAccountPortrait();
    Await(saved);
    Advance(0.5);
    EXPECT_EQ(Sent("set_account_portrait"), 0u);

    // portrait_crown differs from the saved portrait, so this time exactly one request goes out,
    // with the id chosen last.
    screen->SelectablePortraits()[2]->OnPortraitClicked();
    Await(screen->TrySetAccountPortrait());
    ASSERT_TRUE(Until([&] { return Sent("set_account_portrait") == 1; }));
    EXPECT_EQ(ReceivedPayloads("set_account_portrait")[0]["portrait_id"], "portrait_crown");
}

TEST_F(AccountScreenFixture, ClosingTheCollectionClearsEveryBadgeAndTheUnseenCount) {
    EXPECT_EQ(AccountPortraitsNotificationsManager::CountUnseenPortraitIds(), 2);
    // The list follows the catalogue: portrait_blaze is stored as seen, while the other two carry
    // a badge, matching the count of 2.
    EXPECT_EQ(Badges(), (std::vector<bool>{false, true, true}));
    screen->OnOpenPortraitsShopCollectionClicked();
    EXPECT_TRUE(screen->_portraitsShopContainer->ActiveSelf());
    screen->OnClosePortraitsShopCollectionClicked();
    EXPECT_FALSE(screen->_portraitsShopContainer->ActiveSelf());
    // Both views of the same fact must change together: the badges already on screen and the count
    // derived from the stored ids.
    EXPECT_EQ(Badges(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(AccountPortraitsNotificationsManager::CountUnseenPortraitIds(), 0);
}

}  // namespace
