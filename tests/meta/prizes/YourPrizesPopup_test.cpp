// The your-prizes pop-up on its installed template: the list built once the codes and the
// catalogue are in, rebuilt at every opening, the first item selected, the submit button's claim
// page for the selected code, the empty and the failed cases; and the gain flow's prize seams.
#include "meta/prizes/YourPrizesPopup.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "meta/account/RewardDisplays.h"
#include "meta/prizes/PrizesInstall.h"
#include "meta/prizes/RealPrizeUtils.h"
#include "shell/bootstrap/Bootstrap.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::OutOfMatch::RealPrizes;
using Ruvo::Lobby::PrizePopupListItem;
using nlohmann::json;

namespace {

// Builds the pop-up from its template for every test, logged in and with recorded addresses. The
// helpers read what a player would see: the listed rows, the selected graphic, the empty notice
// and the opacity of the list.
class YourPrizesPopupTest : public Ruvo::Testing::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Login(manager);  // "Pim", public id "pub-1"
        Bootstrap::Settings = std::make_shared<BootstrapSettings>();
        Bootstrap::Settings->ClaimSecretCodeLink = "https://prizes.example.invalid/claim";
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Has to come before the instantiation, which looks the template up by its name. It also
        // connects RewardDisplays to the prize cache, which the gain flow test relies on.
        InstallPrizes();
        popup = Engine::SceneManager::Instantiate(YOUR_PRIZES_POPUP_TEMPLATE, nullptr)->GetComponent<YourPrizesPopup>();
        ASSERT_NE(popup, nullptr);
    }
    // The install put prize functions into RewardDisplays, a global; they are reset here so that
    // later tests start from the defaults.
    void TearDown() override {
        Ruvo::Account::RewardDisplays::ResetToDefaults();
        Engine::Application::SetUrlOpener(nullptr);
        Bootstrap::Settings.reset();
        AccountFixture::TearDown();
    }
    // The image is deliberately not a web address, so no test here depends on a picture arriving.
    static json Prize(const std::string& id, const std::string& name) {
        return {{"prize_id", id}, {"display_name", name}, {"image_url", "not-a-web-address.png"}, {"description", ""}};
    }
    // Opens the pop-up and answers its two queries.
    Engine::Promise<void> Open(const json& codes, const json& catalogue) {
        // Use this only when the opening really sends queries. Once the prizes are kept, an
        // opening sends none, and the tests call popup->Open() directly because there is nothing
        // to answer.
        auto shown = popup->Open();
        lobby.AnswerRows("from account_prize_codes", codes);
        lobby.AnswerRows("from hard_prizes", catalogue);
        return shown;
    }
    // One "name code" text per item, in list order, so one comparison checks names, codes and
    // order together.
    std::vector<std::string> Listed() const {
        std::vector<std::string> rows;
        for (const auto& item : popup->Items())
            rows.push_back(item.Get()->ItemNameText()->GetText() + " " + item.Get()->RedeemCodeText()->GetText());
        return rows;
    }
    // Reads the first of the selection graphics as the sign for the whole item.
    static bool Selected(PrizePopupListItem* item) { return item->_selectedGraphics[0].Get()->ActiveSelf(); }
    bool NoPrizesShown() const { return popup->noPrizesGraphicContainer.Get()->ActiveSelf(); }
    float ListAlpha() const { return popup->prizeAreaCanvasGroup.Get()->Alpha(); }

    Ruvo::Testing::LobbyDouble lobby;
    Ruvo::Account::AccountManager manager;
    std::vector<std::string> opened;
    YourPrizesPopup* popup = nullptr;
};

}  // namespace

// Follows the pop-up through a full visit: opening, replies, fade, a change of selection,
// submitting, opening again and closing.
TEST_F(YourPrizesPopupTest, TheListShowsEveryWonPrizeWithTheFirstSelectedAndSubmitsTheSelectedCode) {
    Engine::ScopedLogCapture log;
    const json codes = json::array({{{"code", "SECRET-1"}, {"prize_id", "p1"}}, {{"code", "SECRET-2"}, {"prize_id", "p2"}}});
    const json catalogue = json::array({Prize("p1", "Headphones"), Prize("p2", "Shirt")});
    // Opens without the helper, so that the state between the opening and the replies can be
    // checked: active, but transparent and empty.
    auto shown = popup->Open();
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
    EXPECT_EQ(ListAlpha(), 0.0f);
    EXPECT_TRUE(popup->Items().empty()) << "nothing before the prizes are in";
    // With no item selected the click must do nothing rather than open a claim page without a
    // code.
    popup->OnSubmitPrizeCodeClicked();
    EXPECT_TRUE(opened.empty()) << "no selection yet";
    lobby.AnswerRows("from account_prize_codes", codes);
    lobby.AnswerRows("from hard_prizes", catalogue);
    ASSERT_TRUE(shown.IsResolved());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Headphones SECRET-1", "Shirt SECRET-2"}));
    EXPECT_FALSE(NoPrizesShown());
    auto* first = popup->Items()[0].Get();
    auto* second = popup->Items()[1].Get();
    EXPECT_EQ(popup->SelectedItem(), first);
    EXPECT_TRUE(Selected(first));
    EXPECT_FALSE(Selected(second));
    // The frames run past the one-second fade, so the opacity has settled at its end value.
    rt.StepFrames(70);
    EXPECT_FLOAT_EQ(ListAlpha(), 1.0f) << "faded in over a second";

    // Selecting is exclusive: the click turns the second item's graphic on and the first one's
    // off, and SelectedItem follows.
    second->OnItemButtonClicked();
    EXPECT_EQ(popup->SelectedItem(), second);
    EXPECT_FALSE(Selected(first));
    EXPECT_TRUE(Selected(second));
    // Goes through the button's own click event, so the connection from the button to the handler
    // is tested too.
    popup->submitPrizeCodeButton.Get()->OnClick().Invoke();
    ASSERT_EQ(opened.size(), 1u);
    // Title and code tell which item was submitted. The escaping of the full address is covered in
    // the RealPrizeUtils tests.
    EXPECT_NE(opened[0].find("&PrizeTitle=Shirt&PrizeCode=SECRET-2"), std::string::npos) << opened[0];

    // Opened again: built again from the kept prizes, no query, the first selected again.
    auto again = popup->Open();
    ASSERT_TRUE(again.IsResolved());
    // Still the two queries of the first opening, so the second one was served from the kept
    // prizes.
    EXPECT_EQ(lobby.queries.size(), 2u);
    EXPECT_EQ(Listed().size(), 2u);
    // The selection had moved to the second item; opening again does not remember that and starts
    // at the first.
    EXPECT_EQ(popup->SelectedItem(), popup->Items()[0].Get());
    // Items() is already right before this step. The container is counted only after a frame,
    // which gives the destroyed items of the first opening time to leave it; otherwise it could
    // still hold four children.
    rt.Step();
    EXPECT_EQ(popup->realPrizesContainer.Get()->Children().size(), 2u) << "the old items are gone";
    popup->Close();
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    EXPECT_FALSE(log.Contains("SECRET")) << "prize codes reach no log";
}

// An account without codes and a failed load both leave the list empty, but only the first
// resolves and shows the notice; the second rejects and logs.
TEST_F(YourPrizesPopupTest, NoPrizesAndAFailedLoad) {
    ASSERT_TRUE(Open(json::array(), json::array({Prize("p1", "Headphones")})).IsResolved());
    EXPECT_TRUE(NoPrizesShown());
    EXPECT_TRUE(popup->Items().empty());
    popup->OnSubmitPrizeCodeClicked();
    EXPECT_TRUE(opened.empty());

    // Without this reset the next opening would be served from the kept empty result and send no
    // query that could fail.
    RealPrizeUtils::ResetStaticState();
    Engine::ScopedLogCapture log;
    auto failed = popup->Open();
    // Only the codes fail while the catalogue arrives, which shows that one failed half is enough
    // to reject the opening.
    lobby.Fail("from account_prize_codes", "lobby gone");
    lobby.AnswerRows("from hard_prizes", json::array());
    EXPECT_TRUE(failed.IsRejected());
    // The same number of frames completes the fade in the first test, so an opacity of 0 here
    // means that the fade never began.
    rt.StepFrames(70);
    EXPECT_EQ(ListAlpha(), 0.0f) << "the list stays hidden";
    EXPECT_TRUE(log.Contains("YourPrizesPopup: the prizes could not be loaded"));
}

// Checks the functions the install hands to RewardDisplays: lookups go to the catalogue index, and
// claimed codes go to the list that the pop-up shows.
TEST_F(YourPrizesPopupTest, TheGainFlowLooksPrizesUpAndHandsNewCodesToTheCache) {
    using Ruvo::Account::RewardDisplays;
    // Through this seam a failed lookup comes back as text in Error instead of an exception, so
    // the caller needs no try block.
    EXPECT_EQ(RewardDisplays::GetPrizeData("p1").Error, "Prizes are not cached yet");
    auto index = RealPrizeUtils::CachePrizeInformation();
    lobby.AnswerRows("hard_prizes", json::array({Prize("p1", "Headphones")}));
    ASSERT_TRUE(index.IsResolved());
    const auto found = RewardDisplays::GetPrizeData("p1");
    ASSERT_TRUE(found.Data);
    EXPECT_EQ(found.Data->display_name, "Headphones");
    EXPECT_EQ(RewardDisplays::GetPrizeData("p9").Error, "No prize data for prize ID 'p9'");

    // Loads the empty won list that the new codes are added to, and a catalogue that also has p2;
    // the earlier one held only p1.
    ASSERT_TRUE(Open(json::array(), json::array({Prize("p1", "Headphones"), Prize("p2", "Shirt")})).IsResolved());
    // The same code won for two prizes is two prizes; a code won again is not.
    RewardDisplays::CacheClaimedPrizes({{"NEW-1", "p1"}, {"NEW-1", "p2"}, {"NEW-1", "p1"}});
    // Nothing is answered here, since the opening uses the kept prizes. Three codes went in and
    // two rows come out, as the second NEW-1 with p1 is the duplicate.
    ASSERT_TRUE(popup->Open().IsResolved());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Headphones NEW-1", "Shirt NEW-1"}));
}
