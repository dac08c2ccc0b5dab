// The sample lobby console as a UI model: panels, name entry (posted to the dev backend), the
// pop-up, the match lists and the room; match-making runs on a recording lobby double.
#include "backend/simple/QuindleCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/Quindle.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEventData.h"
#include "tests/backend/BackendFixture.h"

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Simple;
using Lobby::MatchPlayerData;

namespace {

// Stands in for the lobby and answers each call with a promise that is already resolved, so the
// console's reaction can be checked right after the call. Tests set `room`, `me` and `abortAnswer`
// beforehand and read the recorded pages, joins and match-make count afterwards.
class RecordingConsoleLobby : public IQuindleConsoleLobby {
public:
    std::vector<int> pages;
    std::vector<std::string> joined;
    // The player list returned both for creating and for joining a match.
    std::vector<MatchPlayerData> room;
    MatchPlayerData me;
    // False plays a lobby that refuses to stop the search.
    bool abortAnswer = true;
    int matchMakes = 0;
    Engine::Promise<void> MatchMake() override {
        ++matchMakes;
        return Engine::Promise<void>::Resolved();
    }
    Engine::Promise<bool> TryAbortMatchMake() override { return Engine::Promise<bool>::Resolved(abortAnswer); }
    Engine::Promise<std::vector<MatchInfo>> ListPublicMatches(int page) override {
        pages.push_back(page);
        // The first entry carries the page number, so page 1 lists "m-1" and a test can tell which
        // page is on show.
        std::vector<MatchInfo> matches{{"m-" + std::to_string(page), "Match " + std::to_string(page)}, {"m-x", "Other"}};
        return Engine::Promise<std::vector<MatchInfo>>::Resolved(matches);
    }
    Engine::Promise<std::vector<MatchPlayerData>> CreatePublicMatch(const std::string&, const std::string&) override {
        return Engine::Promise<std::vector<MatchPlayerData>>::Resolved(room);
    }
    Engine::Promise<std::vector<MatchPlayerData>> JoinPublicMatch(const std::string& id) override {
        joined.push_back(id);
        return Engine::Promise<std::vector<MatchPlayerData>>::Resolved(room);
    }
    Engine::Promise<MatchPlayerData> RequestReadyState() override { return Engine::Promise<MatchPlayerData>::Resolved(me); }
    Engine::Promise<void> LeavePublicMatch() override { return Engine::Promise<void>::Resolved(); }
};

MatchPlayerData Player(const std::string& id, const std::string& name, bool owner, bool ready = false) {
    MatchPlayerData p;
    p.id = id;
    p.name = name;
    p.is_owner = owner;
    p.is_ready = ready;
    return p;
}

class ConsoleTest : public Testing::BackendFixture {
protected:
    void SetUp() override {}  // the dev backend only where a test asks for it
    // Puts the double in before the first step, so no frame runs against another lobby, and then
    // activates the scene by hand.
    void Build() {
        canvas = QuindleConsoleScene::Build();
        canvas->_lobby = &lobby;
        rt.Step();
        canvas->OnSceneActivated();
    }
    std::string Text(Engine::UI::Text* t) const { return t ? t->GetText() : "<none>"; }
    // Gives null both for an unknown id and for an entry of another type. Tests look entries up
    // afresh for each check, since a player leaving removes the entry.
    const PlayerListEntry* Entry(const std::string& id) {
        return dynamic_cast<const PlayerListEntry*>(canvas->_matchRoomPanel->_playerList->Find(id));
    }

    RecordingConsoleLobby lobby;
    QuindleCanvas* canvas = nullptr;
};

}  // namespace

TEST(QuindleCanvasEnterName, NameRequirements) {
    struct Case {
        const char* name;
        const char* requirement;
    };
    // Length counts characters, not bytes: the last name is two accented letters in four bytes and
    // still too short. "R\xC3\xA9mi" passes, so letters are not limited to ASCII.
    for (const Case& c : {Case{"ab", "At least 3 letters"}, Case{"a b c", "Only letters and digits"}, Case{"abc", ""},
                          Case{"", "At least 3 letters"}, Case{"R\xC3\xA9mi", ""}, Case{"x_y", "Only letters and digits"},
                          Case{"\xC3\xA9\xC3\xA9", "At least 3 letters"}})
        EXPECT_EQ(QuindleCanvasEnterNamePanel::Requirement(c.name), c.requirement) << c.name;
}

TEST_F(ConsoleTest, TheNamePanelValidatesEveryFrameAndTheNameGoesToTheBackend) {
    // Called by name because this fixture's own SetUp does nothing, and this test needs the
    // backend for the login and the new name.
    BackendFixture::SetUp();
    InitFacade();
    Build();
    auto login = Quindle::Endpoints()->LoginOrRegister.Call();  // a new account has no name
    ASSERT_TRUE(Settle(login));
    ASSERT_TRUE(canvas->_enterNamePanel->IsVisible());
    EXPECT_TRUE(canvas->_isConnected);
    auto* panel = canvas->_enterNamePanel;
    panel->_nameInput->SetText("ab");
    // The text is judged during a frame, so the requirement and the button are read only after a
    // step.
    rt.Step();
    EXPECT_EQ(Text(panel->_requirementText), "At least 3 letters");
    EXPECT_FALSE(panel->_okButton->Interactable());
    panel->_nameInput->SetText("Ann42");
    rt.Step();
    EXPECT_EQ(Text(panel->_requirementText), "");
    EXPECT_TRUE(panel->_okButton->Interactable());
    Engine::UI::PointerEventData click;
    panel->_okButton->OnPointerClick(click);  // a left click
    // The name makes a round trip to the backend before the panel changes, hence the pumping
    // instead of a direct check.
    ASSERT_TRUE(PumpUntil([&] { return canvas->_mainPanel->IsVisible(); }));
    EXPECT_EQ(Quindle::Client()->Session().Name, "Ann42");
    // Asks the backend as well, since the session alone could hold a name that was never stored.
    EXPECT_EQ(backend->Get("/__test/account", {{"id", *login.Value()->id}})["name"], "Ann42");
}

TEST_F(ConsoleTest, ThePopupOpensOnceAtATime) {
    Build();
    auto first = canvas->_popup->Open("Error", "Could not connect to server");
    try {
        canvas->_popup->Open("Again", "x");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Popup already open!");
    }
    // The refused second Open must leave the first pop-up and its promise untouched.
    EXPECT_TRUE(first.IsPending());
    canvas->_popup->OkClicked();
    EXPECT_TRUE(first.IsResolved());
    EXPECT_FALSE(canvas->_popup->IsOpen());
}

TEST_F(ConsoleTest, CustomMatchPagesAndJoiningARoom) {
    Build();
    canvas->ListCustomMatches();
    EXPECT_TRUE(canvas->_customMatchPanel->IsVisible());
    EXPECT_EQ(canvas->_customMatchPanel->_matchList->Count(), 2u);
    canvas->_customMatchPanel->PreviousPageClicked();  // on page 0: page 0 again
    canvas->_customMatchPanel->NextPageClicked();
    // Three requests: the listing opens on page 0, going back from there stays on 0, and going
    // forward asks for 1.
    EXPECT_EQ(lobby.pages, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(canvas->_customMatchPanel->_matcheListPageIndex, 1);
    // This id exists only on page 1, so finding it proves that the list was refilled after the
    // page change.
    auto* entry = dynamic_cast<MatchListEntry*>(canvas->_customMatchPanel->_matchList->Find("m-1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(entry->_matchNameText), "Match 1");

    // Set before the click, because the join is answered within the click itself.
    lobby.room = {Player("p-owner", "Olga", true)};
    entry->Clicked();
    EXPECT_EQ(lobby.joined, std::vector<std::string>{"m-1"});
    auto* room = canvas->_matchRoomPanel;
    ASSERT_TRUE(room->IsVisible());
    EXPECT_TRUE(room->_readyButton->GetGameObject().ActiveSelf());  // a guest
    EXPECT_FALSE(room->_startButton->GetGameObject().ActiveSelf());
    ASSERT_NE(Entry("p-owner"), nullptr);
    EXPECT_EQ(Text(Entry("p-owner")->_descriptionText), "Match owner");

    canvas->OnMatchPlayerJoined(Player("p-me", "Me", false));
    // The answer to the ready request; its ready flag of true is what has to switch on the toggle
    // in this player's entry.
    lobby.me = Player("p-me", "Me", false, true);
    canvas->Ready();
    EXPECT_TRUE(Entry("p-me")->_readyToggle->IsOn());
    EXPECT_TRUE(room->_leaveButton->Interactable());
    // Only the player's own entry goes; the room stays open until the match is aborted below.
    canvas->OnMatchPlayerLeft(Player("p-owner", "Olga", true));
    EXPECT_EQ(Entry("p-owner"), nullptr);
    canvas->OnMatchAborted();
    EXPECT_TRUE(canvas->_mainPanel->IsVisible());
}

TEST_F(ConsoleTest, CreatingAMatchOpensTheRoomAsOwnerAndModesAreChecked) {
    Build();
    lobby.room = {Player("p-me", "Me", true)};
    canvas->CreatePublicMatch("");
    auto* room = canvas->_matchRoomPanel;
    EXPECT_TRUE(room->IsVisible());
    // The reverse of joining: whoever creates the match gets the start button and no ready button.
    EXPECT_TRUE(room->_startButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(room->_readyButton->GetGameObject().ActiveSelf());
    try {
        // The cast forces a value outside the known modes, which must be refused with its number
        // in the message.
        room->SetMode(static_cast<QuindleCanvasMatchRoomPanel::ModeType>(7));
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unknown mode type: 7");
    }
    canvas->QuickMatch();
    EXPECT_TRUE(canvas->_matchMakeLoadingPanel->IsVisible());
    EXPECT_EQ(Text(canvas->_matchMakeLoadingPanel->_subtitleText), "Searching for match...");
    EXPECT_EQ(lobby.matchMakes, 1);
    // A refused abort must keep the loading panel up, since the search is still running; only the
    // accepted one below returns to the main panel.
    lobby.abortAnswer = false;
    canvas->AbortMatchMake();
    EXPECT_TRUE(canvas->_matchMakeLoadingPanel->IsVisible());
    lobby.abortAnswer = true;
    canvas->AbortMatchMake();
    EXPECT_TRUE(canvas->_mainPanel->IsVisible());
}

TEST_F(ConsoleTest, APanelOutsideTheCanvasRaisesAnError) {
    Build();
    // Created on an object of its own with no canvas above it, so the lookup of its parent canvas
    // finds nothing during the next step.
    auto* stray = Engine::GameObject::Create("StrayPanel")->AddComponent<QuindleCanvasMainPanel>();
    rt.Step();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "StrayPanel (QuindleCanvasMainPanel) must be a child of QuindleCanvas"));
    EXPECT_EQ(stray->Canvas(), nullptr);
    // The stray panel's error must not disturb the real canvas, which stays initialised.
    EXPECT_EQ(canvas->SceneName(), "MultiplayerLobby");
    EXPECT_TRUE(canvas->HasRunInitialization());
}

TEST_F(ConsoleTest, AFailedLoginClosesTheConnectionShowsThePopupThenReportsTheNetworkError) {
    Build();
    auto* connector = Engine::GameObject::Create("Connector")->AddComponent<QuindleConnector>();
    // Set before the first step, so that the connector does not start a connection of its own.
    connector->_connectOnStart = false;
    canvas->_quindleConnector = connector;
    canvas->_autoLoadSceneOnConnectError = "Startup";
    std::vector<std::string> activated;
    QuindleCanvas::ActivateScene = [&](const std::string& scene) { activated.push_back(scene); };
    std::vector<std::string> errors;
    // The id is kept for removing the listener at the end: the callback list is global, while the
    // listener refers to a local vector.
    auto id = QuindleCallbacks::LobbyNetworkErrorOccured.Add([&](const Engine::Error& e) {
        errors.push_back(Engine::ErrorMessage(e));
    });
    // A handle can be asked whether its object still exists, whereas the raw `connector` pointer
    // would dangle once the object is destroyed.
    Engine::Handle<Engine::GameObject> connectorObject(&connector->GetGameObject());
    rt.Step();

    canvas->OnQuindleLoginFailed(Engine::MakeError("Connection failure"));
    rt.Step();
    EXPECT_EQ(connectorObject.Get(), nullptr);  // DestroySelf
    ASSERT_TRUE(canvas->_popup->IsOpen());
    EXPECT_EQ(Text(canvas->_popup->_titleText), "Error");
    EXPECT_EQ(Text(canvas->_popup->_contentText), "Could not connect to server");
    EXPECT_TRUE(errors.empty());  // only once the pop-up is closed
    canvas->_popup->OkClicked();
    // Closing the pop-up both reports the original error, not the pop-up's wording, and loads the
    // configured scene, with no further step needed.
    EXPECT_EQ(errors, std::vector<std::string>{"Connection failure"});
    EXPECT_EQ(activated, std::vector<std::string>{"Startup"});
    QuindleCallbacks::LobbyNetworkErrorOccured.Remove(id);
    // The static hook refers to the local `activated`, so it must not outlive this test.
    QuindleCanvas::ActivateScene = nullptr;
}
