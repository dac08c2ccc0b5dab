// The lobby home on the real lobby client, account and party against the dev backend: its
// activation, its characters badge, the play button's road into a match and the box claim.
#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "match/core/LocalPlayManager.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobbymenu/LobbyHelper.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/roads/ProgressionRoadsRewardsDisplayer.h"
#include "shell/reset/AppResetManager.h"
#include "tests/meta/lobbymenu/LobbyMenuFixture.h"
#include "tests/support/LobbyScenes.h"

namespace Ruvo::Lobby::Testing {
namespace {

using Harlo::Quindle::Utils::ListenerUtils;
using Infrastructure::Services::MatchContext;

// Collects the lobby's announcements about match starts from two listener interfaces as strings in
// one list, so a test can compare their kind, number and order at once.
class MatchStartRecorder : public IRuvoMatchActionListener, public LobbyMenuManager::IPartyMatchStartedListener {
public:
    std::vector<std::string> calls;
    // Both flags go into the text, so an exact comparison checks them too: "practice" with local
    // set gives "approved practice local", and plain "approved practice" means neither flag was
    // set.
    void OnMatchStartApproved(const std::string& type, bool local, bool tournament) override {
        calls.push_back("approved " + type + (local ? " local" : "") + (tournament ? " tournament" : ""));
    }
    // Empty on purpose: the interface asks for this and the next method, and a string added here
    // would upset the exact comparisons of the list.
    void OnMatchEnded(const ClientMatchResultsResponse&, bool, bool) override {}
    void OnEnteredMatch() override {}
    void OnPartyMatchStarted(int size) override { calls.push_back("party started " + std::to_string(size)); }
};

// Adds the start recorder and a shortcut for the play button to the lobby fixture. The recorder is
// a member, so each test begins with an empty list.
class LobbyMenuTest : public LobbyMenuFixture {
protected:
    void SetUp() override {
        LobbyMenuFixture::SetUp();
        if (HasFatalFailure()) return;
        // Registered by address, so the registration must end before this test object does;
        // TearDown sees to that.
        ListenerUtils::Register(&starts);
    }
    void TearDown() override {
        // The recorder goes first, so nothing announced while the lobby is taken down reaches it.
        ListenerUtils::Unregister(&starts);
        // The reset request outlives a single test: the refused-play tests end with one raised,
        // yet each first expects that there is none.
        Helpers::AppResetManager::ResetProcessState();
        LobbyMenuFixture::TearDown();
    }
    void Press() { Menu()->InstantMatchClickedCallback(); }
    MatchStartRecorder starts;
};

// The activation's log lines with the "Lobby activation: " prefix cut off. The comparison is
// exact, so a step that is added, dropped or moved must be changed here too. The last entry is one
// step for both outcomes, whether promotions or credits follow.
const std::vector<std::string> kActivation = {
    "front canvas", "lobby match type", "skins loaded subscription", "flying resource positions", "party panel",
    "match type card", "counters", "character stand", "match passes", "news and inbox badges", "package credits",
    "road panel", "commit", "portrait badge", "characters badge", "party elements", "announcements",
    "match pass live feed", "events", "invites badge", "shop badge", "side bar", "rewarded-video road",
    "promotion or credits"};

TEST_F(LobbyMenuTest, ActivationRunsItsStepsInOrderAndPendingCreditsTakeThePlaceOfPromotionsAndFirstLoginTasks) {
    // Must be set before the menu opens, because the activation asks the hook for the count when
    // it fills the portrait badge.
    unseenPortraits = 2;
    OpenMenu();
    // The first-login tasks end when the first mailbox page is in.
    ASSERT_TRUE(Until([&] { return calls.size() >= 6; }));
    // Checked before the second activation below: the steps are gathered from the whole log, so a
    // later check would find both runs.
    EXPECT_EQ(ActivationSteps(), kActivation);
    EXPECT_TRUE(LobbyMenuManager::DidRunFirstLoginTasks());
    // The bundle's first activation shows the pending login messages, and so do the first-login
    // tasks once the first mailbox page is in.
    EXPECT_EQ(calls, (std::vector<std::string>{"login messages", "road panel", "portrait count", "promotion query",
                                               "promotion pop-up", "login messages"}));
    EXPECT_EQ(Part<UI::BadgeUI>("PortraitBadge")->_textValue->GetText(), "2");
    EXPECT_TRUE(Shown("PortraitBadge"));

    // A new login with package credits waiting: they are claimed towards "Menu"; no promotion
    // and no first-login tasks until an activation finds none.
    LobbyMenuManager::ClearFirstTimeFlag();
    Shop::AccountClaimablePackageCredits::AddCredits("starter", 2);
    // Cleared here so that the list afterwards holds the second activation's calls alone.
    calls.clear();
    // "Menu" is already open, so going to another scene and back is what brings about a second
    // activation.
    auto away = Helpers::RuvoScenesManager::ActivateScene("MatchTypeSelection");
    ASSERT_TRUE(Until([&] { return !away.IsPending(); }));
    auto back = Helpers::RuvoScenesManager::ActivateScene("Menu");
    ASSERT_TRUE(Until([&] { return !back.IsPending(); }));
    // The checks below are about things that must not happen, so extra frames give a stray
    // promotion or login task time to show itself.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Helpers::RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    // Compared with the first list, the promotion query, its pop-up and both login message calls
    // are gone; the bundle's first activation is already past.
    EXPECT_EQ(calls, (std::vector<std::string>{"road panel", "portrait count"}));
    EXPECT_FALSE(LobbyMenuManager::DidRunFirstLoginTasks());
}

TEST_F(LobbyMenuTest, TheLobbysCameraAlsoReachesTheRoadRewardsDisplayersCanvases) {
    OpenMenu();
    auto* displayer = OutOfMatch::Screens::Roads::BuildProgressionRoadsRewardsDisplayer();
    ASSERT_NE(displayer, nullptr);
    auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    // The menu is given no reference to the displayer, so this call has to find its canvases
    // without help from the test.
    Menu()->ApplyCameraToCanvases(camera);
    EXPECT_EQ(displayer->_canvases.at(0).Get()->WorldCamera(), camera);
    Engine::Destroy(&displayer->GetGameObject());
}

TEST_F(LobbyMenuTest, TheSideBarAndTheCountersWriteTheAccountsNameAndBalances) {
    // Both balances are set before the menu opens, so the first values the counters show must
    // already be these, with the thousands grouped.
    Accounts()->SetRuvoCoins(1234567);
    Accounts()->SetGems(15);
    OpenMenu();
    Frame();
    // Looks the counter up again on each use and returns a readable text when its label is unset,
    // so the comparison fails instead of reading through null.
    auto shown = [this](const char* counter) {
        const auto* text = Part<UI::NumericProgressUI>(counter)->_numericText.Get();
        return text ? text->GetText() : std::string("(no text)");
    };
    EXPECT_EQ(shown("Coins"), "1,234,567");
    EXPECT_EQ(shown("Gems"), "15");
    const auto* name = Part<MenuSideBar>("SideBar")->_usernameText.Get();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), Accounts()->Account().Name);
    // Guards the comparison above, which two empty names would also pass.
    EXPECT_FALSE(Accounts()->Account().Name.empty());

    Accounts()->SetGems(9);
    // The new balance is written to the counter by this explicit refresh, the same call the menu
    // offers its other parts.
    Menu()->UpdateResources();
    EXPECT_EQ(shown("Gems"), "9");
}

TEST_F(LobbyMenuTest, CharactersBadgeCountsWhatWaitsOnUnlockedCharactersOnly) {
    // zuko: unlocked at level 2 with 10 power; the row of level 2 asks 5 power and 10 gems of
    // the account's 15; never viewed; its road's level 2 unclaimed; one owned skin unviewed.
    Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy({{1, 0, 0}, {2, 5, 10}, {3, 20, 30}});
    Account::RuvanSkinsManager::ResetForTesting();
    // Two skins are known, but just "zuko_ice" is unlocked below, so "kappa_gold" must add nothing
    // to the count.
    Account::RuvanSkinsManager::Initialize({{"kappa_gold", "kappa", 0, "Gold"}, {"zuko_ice", "zuko", 0, "Ice"}});
    Account::RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_ice");
    Account::AccountManager::TrySetViewedRuvanSkin("");
    // Three for the character itself (not viewed, level-up affordable, road reward waiting) and
    // one for its unviewed skin.
    EXPECT_EQ(LobbyHelper::GetRuvanNotificationCount(), 3 + 1);

    // Each of these two marks takes one item away: 4 - 1 - 1 = 2.
    Account::AccountManager::TrySetViewedRuvanSkin("zuko_ice");
    Account::AccountManager::TrySetViewedRuvan("zuko");
    EXPECT_EQ(LobbyHelper::GetRuvanNotificationCount(), 2);  // level-up and road
    // One gem below the row's cost of 10. The power of 10 still covers the 5 asked, so gems alone
    // remove the level-up and the road reward stays as the 1.
    Accounts()->SetGems(9);
    EXPECT_EQ(LobbyHelper::GetRuvanNotificationCount(), 1);  // the gems no longer reach the row's cost

    OpenMenu();
    Frame();
    EXPECT_EQ(Part<UI::BadgeUI>("RuvansBadge")->_textValue->GetText(), "1");
    EXPECT_TRUE(Shown("RuvansBadge"));
}

TEST_F(LobbyMenuTest, WithTutorialMatchesLeftPlayStartsALocalMatchEvenInAParty) {
    // Must be in place before the initialisation below, which reads the tutorial counts from this
    // reply.
    Script("call", nlohmann::json::array({{{"mode", "reply"},
                                           {"reply", {{"status", 0}, {"max_tutorial_matches", 3},
                                                      {"tutorial_matches_left", 2}}}}}));
    auto tutorial = Match::LocalPlayManager::Initialize();
    ASSERT_TRUE(Until([&] { return !tutorial.IsPending(); }));
    ASSERT_EQ(Match::LocalPlayManager::TutorialMatchesLeft(), 2);
    // The other player leads, so without tutorial matches a press here would be a ready toggle,
    // not a start.
    FormParty(other["id"]);
    OpenMenu();
    Frame();
    const std::string type = MatchContext::LobbySelectedMatchTypeId();
    const size_t sentBefore = SentMessages().size();
    Press();
    Press();  // a second press while the match is on its way starts nothing more
    EXPECT_TRUE(Match::LocalPlayManager::HasPendingLocalPlay());
    EXPECT_EQ(starts.calls, (std::vector<std::string>{"approved " + type + " local"}));
    // Gives a message or match request time to reach the backend before the next lines state that
    // none did.
    Advance(1.0, 0.1);
    EXPECT_TRUE(ReceivedPayloads("matchmake").empty());
    EXPECT_EQ(SentMessages().size(), sentBefore);  // no ready toggle: the party panel never saw the press
    // Its end goes on to the score screen, which asks for the rewards that count the match.
    Ruvo::Testing::RegisterLobbyScenes(Helpers::ScenesBundle::AfterMatch);
    Match::LocalPlayManager::HandleMatchEndedTransitionBackToLobby(false, {});
    // An expectation rather than an assertion, so that the reset at the end still runs when the
    // score screen does not come.
    EXPECT_TRUE(Until([] { return Helpers::RuvoScenesManager::CurrentOpenedSceneName() == "MatchScoreScreen"; }))
        << Helpers::RuvoScenesManager::CurrentOpenedSceneName();
    // The local play state is static. Left alone, the pending match and the two tutorial matches
    // would carry over into later tests, and the training test requires a count of 0.
    Match::LocalPlayManager::ResetForTesting();
}

// Training is a local match whatever the tutorial count (none left here), once per start, and
// none for a party member (the party plays online together).
TEST_F(LobbyMenuTest, TrainingStartsOneLocalMatchWithoutTutorialMatchesButNoneInAParty) {
    // The order matters: the party formed in the second round is not left again, so the round
    // alone has to come first.
    for (const bool inParty : {false, true}) {
        SCOPED_TRACE(inParty ? "in a party" : "alone");
        starts.calls.clear();
        if (inParty) FormParty(other["id"]);
        OpenMenu();
        Frame();
        // Rules out the tutorial road, so a local match below can come from the training button
        // alone.
        ASSERT_EQ(Match::LocalPlayManager::TutorialMatchesLeft(), 0);
        const std::string type = MatchContext::LobbySelectedMatchTypeId();
        auto* training = Part<Engine::UI::Button>("Training");
        ASSERT_NE(training, nullptr);
        training->OnClick().Invoke();
        training->OnClick().Invoke();
        EXPECT_EQ(Match::LocalPlayManager::HasPendingLocalPlay(), !inParty);
        EXPECT_EQ(starts.calls, inParty ? std::vector<std::string>{} : std::vector<std::string>{"approved " + type + " local"});
        Advance(1.0, 0.1);
        EXPECT_TRUE(ReceivedPayloads("matchmake").empty());
        // Clears the match still pending from the round alone; otherwise the party round would
        // find it and fail its check for none.
        Match::LocalPlayManager::ResetForTesting();
    }
}

TEST_F(LobbyMenuTest, SoloPlayQueuesUsesAPassAndShowsTheLoadingScreenAfterTheDelay) {
    OpenMenu();
    Frame();
    const std::string type = MatchContext::LobbySelectedMatchTypeId();
    ASSERT_FALSE(type.empty());
    // Read before the press, since the pass is already taken when the approval has been seen.
    const int passes = Accounts()->Account().MatchPasses;
    Press();
    ASSERT_TRUE(Until([&] { return !starts.calls.empty(); }, 0.02));
    EXPECT_EQ(starts.calls, (std::vector<std::string>{"approved " + type}));
    EXPECT_EQ(Accounts()->Account().MatchPasses, passes - 1);
    const auto sent = ReceivedPayloads("matchmake");
    // Stops the test here if the list is empty, because its first element is read next.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["match_type"], type);
    EXPECT_EQ(sent[0]["data"], (nlohmann::json{{"ruvan", "zuko"}, {"skin_id", ""}}));
    EXPECT_EQ(Menu()->_canvasAnimator->TriggerCount("Trigger"), 1);

    // The two advances bracket the delay: nothing is shown 2.2 seconds after the approval was
    // seen, and the text is there by 2.4.
    Advance(2.2, 0.05);
    EXPECT_TRUE(loadingTexts.empty());
    Advance(0.2, 0.05);
    EXPECT_EQ(loadingTexts, (std::vector<std::string>{"Looking for match..."}));
    EXPECT_TRUE(UI::LoadingScreen::Main()->IsVisible());

    // The lobby bundle goes; what the lobby listened to may still speak.
    ASSERT_TRUE(Until([] { return Menu() == nullptr; }));
    // The activation subscribed to the loaded skins and to the match pass feed. No expectation
    // follows, because the check is that raising both after the menu is gone runs into no handler
    // of the destroyed screen.
    Account::RuvanSkinsManager::OnAssetsLoaded.Invoke();
    Account::MatchPassesResolver::LiveFeedUpdate.Invoke();
    Frame();
}

TEST_F(LobbyMenuTest, ARefusedPlayShowsWhyIdlesAndTheGuardStillResetsAfterTwentySeconds) {
    OpenMenu();
    Frame();
    // Scripted before the press so that the match request meets this refusal; status 403 is shown
    // as already being in a match.
    Script("matchmake", nlohmann::json::array({{{"mode", "reply"}, {"reply", {{"status", 403}}}}}));
    Press();
    ASSERT_TRUE(Until([&] { return !OpenMessagePopup().empty(); }, 0.05, 5.0));
    EXPECT_EQ(OpenMessagePopup(), "Cannot play|You are already in a match, wait for it to finish");
    EXPECT_EQ(Menu()->_canvasAnimator->CurrentStateName(), "Idle");
    EXPECT_TRUE(starts.calls.empty());
    EXPECT_FALSE(Helpers::AppResetManager::ResetRequested());

    // The refusal does not stop the guard started by the press. Passing 20 seconds replaces the
    // first pop-up, which was never closed, and requests the reset without waiting for a close.
    Advance(21.0, 0.1);
    EXPECT_EQ(OpenMessagePopup(), "Timeout|Timeout waiting for loading screen");
    EXPECT_TRUE(Helpers::AppResetManager::ResetRequested());
}

TEST_F(LobbyMenuTest, AnUnknownPlayErrorResetsOnceItsPopupCloses) {
    OpenMenu();
    Frame();
    Script("matchmake", nlohmann::json::array({{{"mode", "reply"}, {"reply", {{"status", 500}}}}}));
    Press();
    ASSERT_TRUE(Until([&] { return !OpenMessagePopup().empty(); }, 0.05, 5.0));
    EXPECT_EQ(OpenMessagePopup(), "Cannot play|Unknown error");
    // The reset hangs on the pop-up: not requested while it is open, requested a frame after it
    // closes.
    EXPECT_FALSE(Helpers::AppResetManager::ResetRequested());
    messagePopup->CloseCallback();
    Frame();
    EXPECT_TRUE(Helpers::AppResetManager::ResetRequested());
}

TEST_F(LobbyMenuTest, AMemberGetsTheReadyButtonItsOverlayFadesInAndOnlyTheLeaderQueues) {
    FormParty(other["id"]);
    OpenMenu();
    Frame();
    EXPECT_FALSE(Shown("Play"));
    EXPECT_TRUE(Shown("Ready"));

    // Keeps the messages that begin with "player_" and cuts each at its first colon, so payloads
    // and other party messages stay out of the comparison.
    auto readyMessages = [this] {
        std::vector<std::string> out;
        for (const auto& m : SentMessages())
            if (m.rfind("player_", 0) == 0) out.push_back(m.substr(0, m.find(':')));
        return out;
    };
    auto* overlay = Part<Engine::UI::CanvasGroup>("ReadyOverlay");
    EXPECT_EQ(overlay->Alpha(), 0.0f);
    Press();
    Frame(0.1);
    // A frame of 0.1 seconds gives 0.3, a fade of 3 per second.
    EXPECT_NEAR(overlay->Alpha(), 0.3f, 0.001f);
    ASSERT_TRUE(Until([&] { return readyMessages().size() >= 1; }));
    Advance(1.0, 0.1);
    // At that rate another second would reach 3.3, so this shows that the fade stops at its
    // ceiling of 0.5.
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.5f);
    EXPECT_TRUE(overlay->GetGameObject().ActiveSelf());
    // While the player is ready the other buttons are locked; the ready button must keep working,
    // as it is the way back.
    EXPECT_FALSE(Part<Engine::UI::CanvasGroup>("Buttons")->Interactable());
    EXPECT_TRUE(Part<ReadyButton>("Ready")->_cancelIndicator->ActiveSelf());

    // The same press now takes the readiness back, so the button is a toggle and not a one-way
    // step.
    Press();
    ASSERT_TRUE(Until([&] { return readyMessages().size() >= 2; }));
    EXPECT_EQ(readyMessages(), (std::vector<std::string>{"player_ready", "player_unready"}));
    Advance(0.5, 0.1);
    EXPECT_TRUE(Part<ReadyButton>("Ready")->_readyIndicator->ActiveSelf());
    EXPECT_TRUE(Part<Engine::UI::CanvasGroup>("Buttons")->Interactable());
    EXPECT_TRUE(ReceivedPayloads("matchmake").empty());
}

TEST_F(LobbyMenuTest, TheReadyLeaderStartsThePartyMatchAndSendsTheOneMatchRequest) {
    FormParty(AccountId());
    OpenMenu();
    // Both messages are needed: the member's readiness lets the leader's check pass, and the
    // character named here must turn up in the match request.
    Receive("ruvan_changed", "kappa");
    Receive("player_ready");
    Frame();
    EXPECT_TRUE(Shown("Play"));
    EXPECT_TRUE(Shown("SelfLeader"));
    Press();
    ASSERT_TRUE(Until([&] { return !ReceivedPayloads("matchmake").empty(); }));
    Frame();
    const auto sent = ReceivedPayloads("matchmake");
    ASSERT_EQ(sent.size(), 1u);
    // The member's entry is keyed by its public id and carries the character it announced, so the
    // leader's single request covers both players.
    EXPECT_EQ(sent[0]["data"]["party_members"][OtherId()], (nlohmann::json{{"ruvan", "kappa"}, {"skin_id", "kappa"}}));
    const auto messages = SentMessages();
    // Finds a message by its prefix, whatever its payload; its place among the other messages is
    // not checked.
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [](const std::string& m) { return m.rfind("leader_started_match:", 0) == 0; }),
              messages.end());
    ASSERT_FALSE(starts.calls.empty());
    // The party start has to be announced ahead of an approval. The 2 counts this player and the
    // other member.
    EXPECT_EQ(starts.calls.front(), "party started 2");
}

TEST_F(LobbyMenuTest, AFailedBoxClaimRestoresTheCountAndTheButton) {
    OpenMenu();
    for (int i = 0; i < 10; ++i) Frame();
    MatchContext::SetLobbySelectedMatchType("battle_royale");
    // The type was changed behind the menu's back, so the card is set up again for it and the
    // counters refreshed before the box button is read.
    Menu()->InitializeMatchTypeSelectionCard();
    Menu()->UpdateResources();
    // The whole test rests on one box waiting; with none there would be nothing to claim or
    // restore.
    ASSERT_EQ(Accounts()->Account().MatchesTypeInfo.GetInfoByType("battle_royale").Boxes, 1);
    auto* box = Menu()->_matchTypeSelectionCard->BoxProgressUI();
    ASSERT_TRUE(box->_claimBoxButton->Interactable());

    Script("call", nlohmann::json::array({{{"mode", "reply"}, {"reply", {{"status", 500}, {"reason", "broken"}}}}}));
    Menu()->ClaimRuvoBoxClickedCallback();
    // Checked before the reply can arrive: the button locks at the press itself, so a second claim
    // cannot start meanwhile.
    EXPECT_FALSE(box->_claimBoxButton->Interactable());
    ASSERT_TRUE(Until([&] { return !OpenMessagePopup().empty(); }, 0.05, 5.0));
    // The tail of the text is the reason from the scripted reply, passed through to the player.
    EXPECT_EQ(OpenMessagePopup(), "Error|Error opening box: Failed opening box for match type 'battle_royale' - broken");
    EXPECT_FALSE(box->IsBoxOpeningInProgress());
    EXPECT_TRUE(box->_claimBoxButton->Interactable());

    messagePopup->CloseCallback();
    for (int i = 0; i < 20; ++i) Frame();
    // The account's count and the card's must agree again; a claim taken off and not given back
    // would leave 0 in one of them.
    EXPECT_EQ(Accounts()->Account().MatchesTypeInfo.GetInfoByType("battle_royale").Boxes, 1);
    EXPECT_EQ(box->AvailableBoxesCount(), 1);
    // The failed claim must not stay behind as a queued change to the account.
    EXPECT_EQ(Accounts()->QueuedTransactionCount(), 0u);
}

}  // namespace
}  // namespace Ruvo::Lobby::Testing
