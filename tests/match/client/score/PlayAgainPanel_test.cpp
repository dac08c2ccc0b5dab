// The party's play-again strip: which cell shows whom, the ready marks, the timer and when the
// strip slides in and out.
#include "match/client/score/PlayAgainPanel.h"

#include <gtest/gtest.h>

#include <set>

#include "backend/lobby/party/PartyEvents.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "engine/tween/Tween.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::Score::PlayAgainCell;
using Ruvo::Match::Score::PlayAgainPanel;

// Exercises the play-again strip on a panel assembled by hand, with the party, character, ready
// and icon lookups replaced by hooks, several of which read the fixture's own fields. A test sets
// inParty or members, calls Build, and then mostly calls the panel's listener methods directly;
// the last test goes through ListenerUtils instead. The hooks read the fields at the time of the
// call, so a change made after Build takes effect when the panel asks again. Settle lets the slide
// and scale animations end before final values are compared.
class PlayAgainPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fields of Saved are filled by position, so this list must keep the order in which
        // the struct declares them.
        saved = {PartyHooks::IsInParty, PartyHooks::GetPartyMemberDatas, PartyHooks::TryGetMemberRuvanId,
                 PartyHooks::TryGetMemberSkinId, PartyHooks::OwnPublicId, AccountHooks::CurrentRuvanId,
                 ScoreScreenHooks::IsPartyMemberReady, ScoreScreenHooks::CharacterIconImage};
        PartyHooks::IsInParty = [this] { return inParty; };
        PartyHooks::GetPartyMemberDatas = [this] { return members; };
        PartyHooks::OwnPublicId = [] { return std::string("me"); };
        // The id ghost plays a member whose character has not arrived. Other ids get a name made
        // from the id, so ana becomes ruvan_ana and her sprite icon:ruvan_ana.
        PartyHooks::TryGetMemberRuvanId = [](const std::string& id) -> std::optional<std::string> {
            if (id == "ghost") return std::nullopt;
            return "ruvan_" + id;
        };
        PartyHooks::TryGetMemberSkinId = [](const std::string&) -> std::optional<std::string> { return ""; };
        // Differs on purpose from the ruvan_me that the member lookup would return: a cell showing
        // icon:ruvan_own proves that the local player's character came from the account hook.
        AccountHooks::CurrentRuvanId = [] { return std::string("ruvan_own"); };
        ScoreScreenHooks::IsPartyMemberReady = [this](const std::string& id) { return ready.count(id) > 0; };
        ScoreScreenHooks::CharacterIconImage = [](const std::string& ruvan, const std::string&) {
            return "icon:" + ruvan;
        };
    }
    void TearDown() override {
        PartyHooks::IsInParty = saved.inParty;
        PartyHooks::GetPartyMemberDatas = saved.members;
        PartyHooks::TryGetMemberRuvanId = saved.ruvan;
        PartyHooks::TryGetMemberSkinId = saved.skin;
        PartyHooks::OwnPublicId = saved.own;
        AccountHooks::CurrentRuvanId = saved.current;
        ScoreScreenHooks::IsPartyMemberReady = saved.ready;
        ScoreScreenHooks::CharacterIconImage = saved.icon;
    }
    void Build(int cellCount = 4) {
        root = Engine::GameObject::Create("Panel");
        // The object stays inactive while its cells and timer are wired and is activated last, so
        // the panel finds them in place when it starts.
        root->SetActive(false);
        // Set before the panel starts, because this is the height it is expected to return to when
        // shown: 50, against -150 when hidden.
        root->GetTransform().SetLocalPosition({0, 50, 0});
        panel = root->AddComponent<PlayAgainPanel>();
        for (int i = 0; i < cellCount; ++i) {
            auto* cellObject = Engine::GameObject::Create("Cell" + std::to_string(i), root);
            auto* cell = cellObject->AddComponent<PlayAgainCell>();
            cell->_ruvanImage = Engine::Handle<Engine::UI::Image>(cellObject->AddComponent<Engine::UI::Image>());
            cell->_checkmarkSceneObject = Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("Mark", cellObject));
            // The panel and the fixture list the same cells in the same order, so index i in
            // Sprite and Marked is also the panel's cell i.
            panel->_playAgainCells.push_back(Engine::Handle<PlayAgainCell>(cell));
            cells.push_back(cell);
        }
        timer = Engine::GameObject::Create("Timer", root);
        panel->_timerContainer = Engine::Handle<Engine::GameObject>(timer);
        auto* text = timer->AddComponent<Engine::UI::Text>();
        panel->_timerText = Engine::Handle<Engine::UI::Text>(text);
        root->SetActive(true);
    }
    float PanelY() const { return root->GetTransform().LocalPosition().y; }
    std::string Sprite(int i) const { return cells[i]->_ruvanImage->Sprite(); }
    bool Marked(int i) const { return cells[i]->_checkmarkSceneObject->ActiveSelf(); }
    // 80 frames of 0.05 s make 4 s of game time.
    void Settle() { rt.StepFrames(80, 0.05); }

    struct Saved {
        decltype(PartyHooks::IsInParty) inParty;
        decltype(PartyHooks::GetPartyMemberDatas) members;
        decltype(PartyHooks::TryGetMemberRuvanId) ruvan;
        decltype(PartyHooks::TryGetMemberSkinId) skin;
        decltype(PartyHooks::OwnPublicId) own;
        decltype(AccountHooks::CurrentRuvanId) current;
        decltype(ScoreScreenHooks::IsPartyMemberReady) ready;
        decltype(ScoreScreenHooks::CharacterIconImage) icon;
    } saved;
    Engine::Testing::TestRuntime rt;
    bool inParty = true;
    // The local player is first here but is expected in the last used cell, so the order on screen
    // has to come from the panel and not from this list.
    std::vector<PartyMemberInfo> members{{"me", "Me"}, {"ana", "Ana"}, {"bo", "Bo"}};
    std::set<std::string> ready{"ana"};
    Engine::GameObject* root = nullptr;
    Engine::GameObject* timer = nullptr;
    PlayAgainPanel* panel = nullptr;
    std::vector<PlayAgainCell*> cells;
};

TEST_F(PlayAgainPanelTest, ThreeMembersOnFourCellsWithTheLocalPlayerLast) {
    Build();
    EXPECT_TRUE(panel->IsPanelVisible());
    Settle();
    EXPECT_FLOAT_EQ(PanelY(), 50.0f);
    EXPECT_EQ(Sprite(0), "icon:ruvan_ana");
    EXPECT_EQ(Sprite(1), "icon:ruvan_bo");
    EXPECT_EQ(Sprite(2), "icon:ruvan_own");
    EXPECT_FALSE(cells[3]->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(panel->GetCellByPublicId("me"), cells[2]);
    EXPECT_FLOAT_EQ(timer->GetTransform().LocalScale().x, 0.0f);
}

TEST_F(PlayAgainPanelTest, ThePlayerHasTheLastCellBeforeItsOwnRecordIsStored) {
    // The store keeps the own record only from the player's first ready change on.
    members = {{"ana", "Ana"}};
    Build();
    EXPECT_EQ(panel->GetCellByPublicId("me"), cells[1]);
    EXPECT_EQ(Sprite(1), "icon:ruvan_own");
    EXPECT_FALSE(cells[2]->GetGameObject().ActiveSelf());
    // No record for me exists in members, so this mark can only land if the panel gave the local
    // player a cell without one.
    panel->OnPlayerReady("me", 1, 2);
    EXPECT_TRUE(Marked(1));
}

TEST_F(PlayAgainPanelTest, OutsideAPartyThePanelStaysHiddenAndNoCellIsFilled) {
    inParty = false;
    Build();
    Settle();
    EXPECT_FALSE(panel->IsPanelVisible());
    // The panel was built at 50, so reaching -150 shows that it was moved out of view and not
    // merely left where it stood.
    EXPECT_FLOAT_EQ(PanelY(), -150.0f);
    EXPECT_EQ(Sprite(0), "");
    EXPECT_EQ(panel->GetCellByPublicId("ana"), nullptr);
}

TEST_F(PlayAgainPanelTest, AnUnknownCharacterIsLoggedAndItsCellShownWithTheTemplateImage) {
    members.push_back({"ghost", "Ghost"});
    // With the local player put last the order is ana, bo, ghost, extra, me. On four cells that
    // places ghost in cell 2 and leaves no cell for me.
    members.push_back({"extra", "Extra"});
    Engine::ScopedLogCapture log;
    Build();
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Warning,
                                         "Did not yet receive ruvan name for party member ghost"));
    EXPECT_TRUE(cells[2]->GetGameObject().ActiveSelf());
    EXPECT_EQ(Sprite(2), "");
    // Five members on four cells: the fifth (the local player) has none.
    panel->OnPlayerReady("me", 1, 5);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error,
                                         "Couldn't get cell of party member in score screen. Party member id: me"));
}

TEST_F(PlayAgainPanelTest, ReadyMarksFollowTheMessages) {
    Build();
    // The ready set still holds only ana throughout this test, so both marks change because of the
    // messages and not because the hook answers differently.
    panel->OnPlayerReady("bo", 2, 3);
    EXPECT_TRUE(Marked(1));
    panel->OnPlayerUnready("ana", 1, 3);
    EXPECT_FALSE(Marked(0));
}

TEST_F(PlayAgainPanelTest, RepeatedTicksShowTheTimerOnceAndWriteTheSeconds) {
    Build();
    panel->OnPlayAgainSequenceStart();
    // Ten frames of 0.05 s are half a second into the timer's growth. The three ticks below add
    // only 0.15 s, so a tick that started the growth again from 0 would leave the scale under this
    // value.
    rt.StepFrames(10, 0.05);
    const float midway = timer->GetTransform().LocalScale().x;
    EXPECT_GT(midway, 0.0f);
    for (int i = 0; i < 3; ++i) {
        panel->OnPlayAgainWaitTimeTick(9);
        rt.Step(0.05);
    }
    EXPECT_EQ(panel->_timerText->GetText(), "9<sub>s</sub>");
    EXPECT_GE(timer->GetTransform().LocalScale().x, midway);  // not started again from 0
    Settle();
    EXPECT_NEAR(timer->GetTransform().LocalScale().x, 1.0f, 1e-4);
}

TEST_F(PlayAgainPanelTest, ATimeoutKeepsThePanelUpAndEveryoneReadySlidesItDown) {
    Build();
    Settle();
    panel->OnPlayAgainSequenceEnd(false);
    // Settling here gives a slide started by mistake time to finish, so a height still at 50 means
    // that none began.
    Settle();
    EXPECT_TRUE(panel->IsPanelVisible());
    EXPECT_FLOAT_EQ(PanelY(), 50.0f);
    panel->OnPlayAgainSequenceEnd(true);
    Settle();
    EXPECT_FALSE(panel->IsPanelVisible());
    EXPECT_FLOAT_EQ(PanelY(), -150.0f);
}

TEST_F(PlayAgainPanelTest, ThePartyGoneHidesThePanelAndAJoinShowsItAgain) {
    Build();
    Settle();
    // The flag and the list change before the event is delivered, because the event is built empty
    // and the panel has to learn the new state from the hooks.
    inParty = false;
    members.clear();
    panel->OnPartyMemberLeft(Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent{});
    Settle();
    EXPECT_FALSE(panel->IsPanelVisible());
    inParty = true;
    members = {{"me", "Me"}, {"ana", "Ana"}};
    panel->OnPartyMemberJoined(Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent{});
    Settle();
    EXPECT_TRUE(panel->IsPanelVisible());
    EXPECT_FLOAT_EQ(PanelY(), 50.0f);
    // Cell 2 held the local player while there were three members. With two, me moves to cell 1
    // and the cell left over must be switched off.
    EXPECT_FALSE(cells[2]->GetGameObject().ActiveSelf());
}

TEST_F(PlayAgainPanelTest, TheRegistryReachesThePanelAsASceneComponent) {
    Build();
    // The call names only the listener type and never the panel, so the mark shows that the panel
    // can be found through the registry once its object is active.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<Ruvo::Lobby::Party::IPartyReadyListener>(
        [](Ruvo::Lobby::Party::IPartyReadyListener& l) { l.OnPlayerReady("bo", 2, 3); });
    EXPECT_TRUE(Marked(1));
}

}  // namespace
