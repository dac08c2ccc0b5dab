// The match-type selection screen and its cards on the real account, party and lobby client:
// the display order, the locked state of a party member, the box widget and its claim, and
// the lobby card's switch on return.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/PointerEventData.h"
#include "match/core/MatchSettingsStore.h"
#include "tests/meta/lobbymenu/LobbyMenuFixture.h"

namespace Ruvo::Lobby::Testing {
namespace {

using Infrastructure::Services::MatchContext;

class MatchTypeSelectionTest : public LobbyMenuFixture {
protected:
    // Waits for the scene's promise to settle and then runs one more frame before the cards are
    // read. A failed ASSERT returns from this helper only, so the calling test would still go on.
    void OpenSelection() {
        auto shown = Helpers::RuvoScenesManager::ActivateScene(MatchTypeSelectionManager::SCENE);
        ASSERT_TRUE(Until([&] { return !shown.IsPending(); }));
        Frame();
    }
    // Gives null when the loaded screen is of another type; the callers below use the result
    // without checking it.
    static MatchTypeSelectionManager* Screen() {
        return dynamic_cast<MatchTypeSelectionManager*>(
            Helpers::RuvoScenesManager::LoadedScreen(MatchTypeSelectionManager::SCENE));
    }
    // Finds a card by its own id and skips handles whose object is gone. An unknown id gives null,
    // which the tests dereference at once, so pass only ids that the screen shows.
    static MatchTypeSelectionCard* Card(const std::string& id) {
        for (const auto& c : Screen()->Cards())
            if (c.Get() && c.Get()->MatchTypeId() == id) return c.Get();
        return nullptr;
    }
    // Locked means all three signs together: the first object of the "disable" list is shown, the
    // first of the "enable" list is hidden, and so is the box widget. A card that switched only
    // some of them counts as not locked.
    static bool Locked(MatchTypeSelectionCard* card) {
        return card->_elementsToDisableOnAvlableMatchType[0]->ActiveSelf() &&
               !card->_elementsToEnableOnAvlableMatchType[0]->ActiveSelf() &&
               !card->BoxProgressUI()->GetGameObject().ActiveSelf();
    }
};

TEST_F(MatchTypeSelectionTest, EnabledTypesComeFirstInTheConfiguredOrderAndAMemberSeesEveryCardLocked) {
    OpenMenu();
    OpenSelection();
    // The account enables battle_royale and practice; the rest keep the configured order.
    const auto& configured = Match::MatchSettingsStore::MatchTypesByOrder();
    const auto enabled = Accounts()->Account().EnabledMatchTypes;
    // Built in two passes over the configured order, enabled ids first and then the others, so
    // each group keeps its relative order. With a, b, c, d configured and b and d enabled, the
    // result is b, d, a, c and selectable is 2.
    std::vector<std::string> expected;
    for (const auto& id : configured)
        if (std::find(enabled.begin(), enabled.end(), id) != enabled.end()) expected.push_back(id);
    const size_t selectable = expected.size();
    // With no enabled type every card would be expected locked, and the check of unlocked cards
    // below would prove nothing.
    ASSERT_GE(selectable, 1u);
    for (const auto& id : configured)
        if (std::find(enabled.begin(), enabled.end(), id) == enabled.end()) expected.push_back(id);
    std::vector<std::string> shown;
    for (const auto& c : Screen()->Cards()) shown.push_back(c.Get()->MatchTypeId());
    EXPECT_EQ(shown, expected);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]);
        // The first cards up to selectable must be unlocked and the ones from there on locked,
        // which ties the lock to the same split as the order.
        EXPECT_EQ(Locked(Card(shown[i])), i >= selectable);
    }

    // In a party led by the other player nothing may be selected; a tap only goes back.
    auto back = Helpers::RuvoScenesManager::ActivateScene("Menu");
    ASSERT_TRUE(Until([&] { return !back.IsPending(); }));
    // The party has to exist before the message arrives, since the chosen type is then the
    // leader's and is expected to survive the tap below.
    FormParty(other["id"]);
    Receive("match_type_changed", "practice");
    OpenSelection();
    for (const auto& c : Screen()->Cards()) {
        SCOPED_TRACE(c.Get()->MatchTypeId());
        EXPECT_TRUE(Locked(c.Get()));
    }
    // battle_royale is enabled on this account, so only the party can be what keeps the tap from
    // selecting it.
    Card("battle_royale")->OnCardClickedCallback();
    ASSERT_TRUE(Until([] { return Helpers::RuvoScenesManager::CurrentOpenedSceneName() == "Menu"; }));
    Frame();
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), "practice");  // the leader's, not the tapped one
}

TEST_F(MatchTypeSelectionTest, ABoxWidgetShowsItsBoxesAndAClaimLowersTheCountWithoutAReload) {
    OpenMenu();
    for (int i = 0; i < 10; ++i) Frame();
    OpenSelection();
    // The login gives battle_royale one box and practice none.
    auto* empty = Card("practice")->BoxProgressUI();
    // An empty box shows in three places: the darkened image, the hidden counter badge and the
    // button that takes no clicks.
    EXPECT_EQ(empty->_boxImage->GetColor(), empty->_darkenBoxColor);
    EXPECT_FALSE(empty->_availableBoxesCounter->GetGameObject().ActiveSelf());
    EXPECT_FALSE(empty->_claimBoxButton->Interactable());

    auto* box = Card("battle_royale")->BoxProgressUI();
    EXPECT_EQ(box->_boxImage->GetColor(), Engine::Colors::White);
    EXPECT_EQ(box->_availableBoxesCounter->_textValue->GetText(), "1");
    EXPECT_TRUE(box->_claimBoxButton->Interactable());

    Engine::UI::PointerEventData tap;
    box->_claimBoxButton->OnPointerClick(tap);
    // The second tap comes with no frame in between, so the button must be blocked within the
    // first click itself and not on a later update.
    box->_claimBoxButton->OnPointerClick(tap);  // disabled while the first claim runs
    ASSERT_TRUE(Until([&] { return box->AvailableBoxesCount() == 0; }));
    EXPECT_FALSE(box->_availableBoxesCounter->GetGameObject().ActiveSelf());
    EXPECT_FALSE(box->_claimBoxButton->Interactable());
    // Counts the claims that really went out. A payload without "ep" reads as an empty string and
    // is passed over.
    size_t claims = 0;
    for (const auto& call : ReceivedPayloads("call"))
        if (call.value("ep", "") == "claim_match_type_ruvo_box") ++claims;
    EXPECT_EQ(claims, 1u);
}

TEST_F(MatchTypeSelectionTest, ATypePickedOnTheScreenSwitchesTheLobbyCardOnceOnReturn) {
    OpenMenu();
    Frame();
    auto* menu = Menu();
    int selectedEvents = 0;
    menu->OnMatchTypeSelected.Add([&] { ++selectedEvents; });
    auto* lobbyCard = menu->_matchTypeSelectionCard.Get();
    // Opening the menu may already have fired the trigger, so the checks compare with this count
    // and not with zero.
    const int switchesBefore = lobbyCard->_animator->TriggerCount(MatchTypeSelectionCard::ARENA_SWITCHED);
    // If practice were already selected, picking it would be no change and the switch expected
    // below would have no cause.
    ASSERT_NE(MatchContext::LobbySelectedMatchTypeId(), "practice");

    OpenSelection();
    Card("practice")->OnCardClickedCallback();
    ASSERT_TRUE(Until([] { return Helpers::RuvoScenesManager::CurrentOpenedSceneName() == "Menu"; }));
    Frame();
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), "practice");
    EXPECT_EQ(lobbyCard->_animator->TriggerCount(MatchTypeSelectionCard::ARENA_SWITCHED), switchesBefore + 1);
    EXPECT_EQ(selectedEvents, 1);
    // The test plays the animation's part and calls its callback by hand; the shown id is checked
    // only after that call.
    lobbyCard->SwitchArenaInAnimationCallback();
    EXPECT_EQ(lobbyCard->ShownMatchTypeId(), "practice");

    // Activating the menu again with the same type must neither fire the trigger nor raise the
    // event a second time.
    auto again = Helpers::RuvoScenesManager::ActivateScene("Menu");
    ASSERT_TRUE(Until([&] { return !again.IsPending(); }));
    EXPECT_EQ(lobbyCard->_animator->TriggerCount(MatchTypeSelectionCard::ARENA_SWITCHED), switchesBefore + 1);
    EXPECT_EQ(selectedEvents, 1);
}

TEST_F(MatchTypeSelectionTest, ACardGivenNoIdShowsTheSelectedTypeButReportsNone) {
    OpenMenu();
    Frame();
    auto* card = Menu()->_matchTypeSelectionCard.Get();
    // An empty id makes the card follow the lobby's selected type for what it shows, while its own
    // id stays empty.
    card->Initialize("", false);
    EXPECT_EQ(card->MatchTypeId(), "");
    EXPECT_EQ(card->ShownMatchTypeId(), MatchContext::LobbySelectedMatchTypeId());
}

}  // namespace
}  // namespace Ruvo::Lobby::Testing
