// A tournament mission item: its four looks from the played and required matches, the claim
// and whether it can be played now, and the taps it takes.
#include "meta/tournaments/TournamentMatchTypeInfoItem.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using State = TournamentMatchTypeInfoItem::MissionState;

namespace {

// A left click as the event system delivers it.
void Click(Engine::UI::Button& button) {
    Engine::UI::PointerEventData click;
    button.OnPointerClick(click);
}

class TournamentMatchTypeInfoItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The item is created by template name, so the template has to be registered first.
        RegisterTournamentMatchTypeInfoItemTemplate();
        item = Engine::SceneManager::Instantiate(TournamentMatchTypeInfoItem::TEMPLATE_NAME)
                   ->GetComponent<TournamentMatchTypeInfoItem>();
        // Gives the new item one frame before a test initialises it.
        rt.Step();
    }
    // Can be called repeatedly on the same item, which then takes the new mission, selection and
    // picture. Accepted taps land in `taps`, so its size tells whether the item let a click
    // through.
    void Init(int complete, int total, bool claimed, bool active, bool selected, const std::string& picture = "") {
        item->Initialize({"coin_rush", "Coin Rush", complete, total, picture, claimed},
                         [this](TournamentMatchTypeInfoItem& tapped) { taps.push_back(&tapped); }, active, selected);
    }
    static bool On(const Engine::Handle<Engine::GameObject>& o) { return o.Get()->ActiveSelf(); }

    Engine::Testing::TestRuntime rt;
    // Belongs to the scene; the fixture only borrows it.
    TournamentMatchTypeInfoItem* item = nullptr;
    std::vector<TournamentMatchTypeInfoItem*> taps;
};

}  // namespace

TEST_F(TournamentMatchTypeInfoItemTest, TheLookFollowsTheMissionAndOnlyAClaimedOneRefusesTaps) {
    struct Case {
        const char* name;
        int complete, total;
        bool claimed, active, selected;
        State state;
        const char* nameText;
        bool defaultColour;
    };
    // The cases fix an order of precedence. Selected wins even over claimed. Next comes claimed,
    // even with 1 of 3 matches played. Then all matches played gives Claimable, whether or not the
    // tournament still runs, and what remains is Default.
    for (const Case& c : {
             Case{"selected with matches left", 1, 3, false, true, true, State::Selected, "Coin Rush", false},
             Case{"matches left", 1, 3, false, true, false, State::Default, "Coin Rush", true},
             Case{"all played", 3, 3, false, true, false, State::Claimable, "CLICK TO CLAIM >>", false},
             Case{"all played, tournament ended", 3, 3, false, false, false, State::Claimable, "CLICK TO CLAIM >>", false},
             Case{"claimed, tournament ended", 3, 3, true, false, false, State::Claimed, "Coin Rush", false},
             Case{"claimed, not playable any more", 1, 3, true, false, false, State::Claimed, "Coin Rush", false},
             Case{"claimed but selected", 3, 3, true, false, true, State::Selected, "Coin Rush", false},
         }) {
        SCOPED_TRACE(c.name);
        // The item and the list of taps are shared by all cases, so earlier taps would spoil the
        // count at the end of this one.
        taps.clear();
        Init(c.complete, c.total, c.claimed, c.active, c.selected);
        EXPECT_EQ(item->State(), c.state);
        EXPECT_EQ(item->_matchTypeText.Get()->GetText(), c.nameText);
        // The played count is set smaller than the total: 1 of 3 reads "<size=70%>1</size>/3".
        EXPECT_EQ(item->_matchCountText.Get()->GetText(),
                  "<size=70%>" + std::to_string(c.complete) + "</size>/" + std::to_string(c.total));
        const Engine::Color colour = item->_matchTypeText.Get()->GetColor();
        const bool claimedLook = c.state == State::Claimed;
        // Only the Default look uses the item's own colour. The others are white, with the claimed
        // one at its separate alpha.
        EXPECT_EQ(colour, c.defaultColour ? item->_defaultColor
                                          : Engine::Color(1, 1, 1, claimedLook ? TournamentMatchTypeInfoItem::CLAIMED_TEXT_ALPHA : 1));
        EXPECT_EQ(On(item->_selectedGraphics), c.state == State::Selected);
        EXPECT_EQ(On(item->_selectableGraphics), c.state == State::Default);
        EXPECT_EQ(On(item->_claimableGraphics), c.state == State::Claimable);
        EXPECT_EQ(On(item->_inactiveGraphics), claimedLook);
        EXPECT_EQ(On(item->_claimedPrizeContainer), claimedLook);
        EXPECT_EQ(item->IsInteractable(), !claimedLook);
        // The tap goes through the button, so a claimed item that is not selected stops it before
        // the callback.
        Click(*item->_button.Get());
        EXPECT_EQ(taps.size(), claimedLook ? 0u : 1u);
    }
}

TEST_F(TournamentMatchTypeInfoItemTest, ARefreshKeepsTheSelectionAndAClaimTurnsTheLook) {
    // All matches are played and the item is selected, which hides the Claimable look.
    Init(3, 3, false, false, true);
    item->MissionData.IsClaimed = true;
    // The refresh works out the look again from the changed mission data but keeps the remembered
    // selection, so the claim does not show yet.
    item->RefreshMissionState();
    EXPECT_EQ(item->State(), State::Selected);
    // Dropping the selection lets the claim made above show through.
    item->SetMissionState(false);
    EXPECT_EQ(item->State(), State::Claimed);
    // The dropped selection is remembered as well: a second refresh does not bring Selected back.
    item->RefreshMissionState();
    EXPECT_EQ(item->State(), State::Claimed);
    EXPECT_FALSE(item->IsInteractable());
}

TEST_F(TournamentMatchTypeInfoItemTest, WithoutAPictureBothPrizeImagesAreOff) {
    // The picture defaults to an empty string, which switches off both the normal and the claimed
    // image. Initialising the same item with a picture must switch them on again.
    Init(1, 3, false, true, false);
    EXPECT_FALSE(item->_prizeImage.Get()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(item->_claimedPrizeImage.Get()->GetGameObject().ActiveSelf());
    Init(1, 3, false, true, false, "https://cdn.example.invalid/m.png");
    EXPECT_TRUE(item->_prizeImage.Get()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(item->_claimedPrizeImage.Get()->GetGameObject().ActiveSelf());
}
