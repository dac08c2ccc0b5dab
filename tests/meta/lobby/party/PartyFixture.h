/*
 * Brings up a client that is logged in to the dev backend, with the party feature installed and
 * with banners and pop-ups that a test can read. SetUp goes from game data through scenes and
 * views to the installation and the login, and registers the second account last. Tests then
 * inject events and messages through the backend's test routes, wait until the client has logged
 * them, and read the effect in the local store, in the recorded banners or in what the backend
 * received. Much of the state is static, so TearDown resets it for the next test.
 */
#pragma once
// The party's client side on the real lobby client against the dev backend: the game data
// (characters zuko and kappa, kappa with the skin "kappa_gold", the content's match types), the
// party installed as the client installs it, the in-game banners on recording views, the shared
// pop-ups and the invite pop-up. A second account of the backend stands for the other member;
// its messages are injected with the channel and sender the case chooses.
#include <map>
#include <string>
#include <vector>

#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "contracts/lobby/PartyReadyListeners.h"
#include "contracts/matchclient/IScoreScreenPlayAgain.h"
#include "engine/content/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/lobby/party/PartyEventListener.h"
#include "meta/lobby/party/PartyInstall.h"
#include "meta/lobby/party/PartyMessages.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "meta/lobby/party/TeamInvitePopup.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/support/LobbyScenes.h"
#include "tests/backend/lobby/LobbyFixture.h"

namespace Ruvo::Lobby::Party::Testing {

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using nlohmann::json;
using UI::FriendNotifications::InGameNotificationManager;
using UI::FriendNotifications::NotificationType;
using UI::FriendNotifications::NotificationView;


// Turns the play-again callbacks into lines of text in their order of arrival, so a test compares
// a whole sequence at once, such as "start", "tick 3", "ready <id> 1/2".
class PlayAgainRecorder : public IPartyPlayAgainListener {
public:
    std::vector<std::string> calls;
    void OnPlayerReady(const std::string& id, int ready, int size) override {
        calls.push_back("ready " + id + " " + std::to_string(ready) + "/" + std::to_string(size));
    }
    void OnPlayerUnready(const std::string& id, int ready, int size) override {
        calls.push_back("unready " + id + " " + std::to_string(ready) + "/" + std::to_string(size));
    }
    void OnPlayAgainSequenceStart() override { calls.push_back("start"); }
    void OnPlayAgainWaitTimeTick(int s) override { calls.push_back("tick " + std::to_string(s)); }
    // The flag picks the ending: true when everyone was ready, false when the time ran out.
    void OnPlayAgainSequenceEnd(bool all) override { calls.push_back(all ? "end ready" : "end timed out"); }
};

class PartyFixture : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    // The order matters: the views and the recorder exist before InstallParty, and the party is
    // installed before the login, so that events arriving from then on find their receivers.
    void SetUp() override {
        LobbyFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on without a backend.
        if (HasFatalFailure()) return;
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        auto* data = Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        Data::MatchTypeContent::BuildLoaders(false);
        // Lets the new GameData component start before rows are added to it.
        rt.Step();
        for (const char* id : {"zuko", "kappa"}) {
            Data::BackendRuvanData row;
            row.ruvan_id = id;
            // Takes the current number of ruvans, so each added row gets the next free index.
            row.obsolete_index = data->Ruvans().size();
            data->AddRuvanData(row, false);
        }
        Account::RuvanSkinBackendData skin;
        skin.skin_id = "kappa_gold";
        skin.ruvan_id = "kappa";
        // Makes "kappa_gold" known as a skin of kappa, so a message with a skin's id can be traced
        // to its character.
        Account::RuvanSkinsManager::Initialize({skin});
        MakeScenes();
        MakeBanners();
        MakePopups();
        Harlo::Quindle::Utils::ListenerUtils::Register(&recorder);
        InstallParty();
        // Start-up counts as finished by default, so invites are handled at once; a test of the
        // waiting turns it off again.
        ClientLoader::StartupFlowComplete = true;
        ConnectAndAuthenticate();
        // Holds the reply to the registration, from which the tests take the second account's "id"
        // and "public_id".
        other = Register();
        rt.Step();  // the listener starts
    }
    // Undoes what SetUp and the tests left in static places. The recorder goes first, because it
    // is a member of this fixture and the registry would otherwise keep its address.
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&recorder);
        ClientLoader::StartupFlowComplete = false;
        Account::RuvanSkinsManager::ResetForTesting();
        Infrastructure::Services::MatchContext::ResetForTesting();
        Friends::QuindleFriends::ResetData();
        Engine::Resources::SetRoot("");
    }

    std::string OtherId() const { return other["public_id"]; }
    static std::string OtherName() { return "Bo"; }

    // A party of this player and the other account, led by `leader`'s account id.
    void FormParty(const std::string& leaderAccountId) {
        // Writes the party twice, since the backend and the client's store are filled separately
        // here: the backend goes by account ids, the store by public ids.
        backend->Post("/__test/lobby/party", {{"members", {AccountId(), other["id"]}}, {"leader", leaderAccountId}});
        // Starts from an empty store, so members left from an earlier party do not stay in it.
        QuindlePartyStore::ClearParty();
        QuindlePartyStore::AddMember({PublicId(), "Tester", std::nullopt});
        QuindlePartyStore::AddMember({OtherId(), OtherName(), std::nullopt});
        // Translates the leader's account id into the public id the store uses. An id other than
        // this player's is taken to mean the other member.
        QuindlePartyStore::SetPartyLeader(leaderAccountId == AccountId() ? PublicId() : OtherId());
    }

    // A message from the other member as the lobby relays it (or with the channel given).
    void Receive(const std::string& name, const std::string& data = "", const std::string& channel = "party",
                 std::string sender = "") {
        if (sender.empty()) sender = OtherId();
        // Counted before the post. The client may log the message at any moment afterwards, and a
        // later count could already include it, leaving the wait without an end.
        const size_t before = log.Sink().CountContaining("Received message of type");
        backend->Post("/__test/lobby/message", {{"id", AccountId()},
                                               {"message", {{"Name", name}, {"data", data}, {"channel", channel},
                                                            {"sender_public_id", sender}}}});
        // Returns once the client has logged the message, so a test can check its effect straight
        // away.
        ASSERT_TRUE(Until([&] { return log.Sink().CountContaining("Received message of type") > before; }));
    }

    // The party messages this client sent, "name:data" in order.
    std::vector<std::string> SentMessages() {
        std::vector<std::string> out;
        // Reads what arrived at the backend rather than what the client meant to send. A missing
        // field becomes an empty string, so a message without data reads "name:".
        for (const auto& p : ReceivedPayloads("party_message"))
            out.push_back(p.value("name", "") + ":" + p.value("data", ""));
        return out;
    }


    // One frame; a banner that changed since the last frame is recorded.
    void Frame(double dt = 0.05) {
        // The frame runs first, so a banner raised in it is recorded in the same call.
        Pump(dt);
        RecordBanners();
    }
    void RecordBanners() {
        for (NotificationView* v : {partyView, friendView, genericView}) {
            // A hidden view counts as an empty text, so hiding a banner resets it, and the same
            // text shown later is recorded again.
            const std::string now = v->GetGameObject().ActiveSelf()
                                        ? v->_titleText->GetText() + "|" + v->_friendNameText->GetText()
                                        : std::string();
            // The first lookup of a view creates an empty entry, which matches a banner that has
            // not been shown yet.
            std::string& last = lastShown[v];
            // Notes a change to a visible text. A banner raised again with the same text while it
            // still shows adds nothing: three equal invites in a row give one line.
            if (now != last && !now.empty()) shown.push_back(now);
            last = now;
        }
    }

    // The scenes manager with the lobby bundle's scenes, each with a screen of its name.
    void MakeScenes() {
        // The manager is created before the scenes are registered, and nothing is loaded until a
        // test calls OpenMenu.
        Engine::GameObject::Create("ScenesManager")->AddComponent<Helpers::RuvoScenesManager>();
        Ruvo::Testing::RegisterLobbyScenes();
    }
    // Loads the lobby bundle: the opened screen is "Menu".
    void OpenMenu() {
        auto loaded = Helpers::RuvoScenesManager::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2);
        // Waits for the promise to settle either way; the check of the scene's name then tells
        // whether the load succeeded.
        ASSERT_TRUE(Until([&] { return !loaded.IsPending(); }));
        ASSERT_EQ(Helpers::RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    }

    // Builds a view with its two texts and a fade group. No glide animation is attached.
    static NotificationView* MakeView(Engine::GameObject& object) {
        auto* view = object.AddComponent<NotificationView>();
        view->_titleText = Engine::GameObject::Create("Title", &object)->AddComponent<Engine::UI::Text>();
        view->_friendNameText = Engine::GameObject::Create("Name", &object)->AddComponent<Engine::UI::Text>();
        view->_canvasGroup = object.AddComponent<Engine::UI::CanvasGroup>();
        return view;
    }
    // Gives every notification type its own view, so a test can tell from the view where a notice
    // went.
    void MakeBanners() {
        auto* object = Engine::GameObject::Create("NotificationManagerCanvas");
        auto* m = object->AddComponent<InGameNotificationManager>();
        genericView = MakeView(*Engine::GameObject::Create("Generic", object));
        partyView = MakeView(*Engine::GameObject::Create("Party", object));
        friendView = MakeView(*Engine::GameObject::Create("Friend", object));
        m->_notificationViewsByType = {{NotificationType::GenericNotification, genericView},
                                       {NotificationType::PartyNotification, partyView},
                                       {NotificationType::FriendNotification, friendView}};
    }
    // Builds the message and invite pop-ups under one manager. Both are wired first and then
    // switched off, so they start closed, and IsOpen turns true once the client opens one.
    void MakePopups() {
        auto* object = Engine::GameObject::Create("Popups");
        auto* manager = object->AddComponent<UI::GenericPopupManager>();
        auto* messageObject = Engine::GameObject::Create("Message", object);
        messagePopup = messageObject->AddComponent<UI::GenericPopup>();
        messagePopup->TitleText = Engine::GameObject::Create("Title", messageObject)->AddComponent<Engine::UI::Text>();
        messagePopup->DescriptionText = Engine::GameObject::Create("Text", messageObject)->AddComponent<Engine::UI::Text>();
        messageObject->SetActive(false);
        auto* inviteObject = Engine::GameObject::Create("TeamInvite", object);
        invitePopup = inviteObject->AddComponent<UI::TeamInvitePopup>();
        invitePopup->TitleText = Engine::GameObject::Create("Title", inviteObject)->AddComponent<Engine::UI::Text>();
        invitePopup->_playerNameText = Engine::GameObject::Create("Name", inviteObject)->AddComponent<Engine::UI::Text>();
        inviteObject->SetActive(false);
        // The manager is given both pop-ups here; the client opens them through it, and the
        // fixture keeps the same pointers to read and click them.
        manager->_messagePopup = messagePopup;
        manager->_teamInvitePopup = invitePopup;
    }
    // Title and text as "title|text", or an empty string when the pop-up is closed, so a
    // comparison also checks that it is open.
    std::string OpenMessagePopup() const {
        if (!messagePopup->IsOpen()) return "";
        return messagePopup->TitleText->GetText() + "|" + messagePopup->DescriptionText->GetText();
    }

    json other;
    PlayAgainRecorder recorder;
    // The views and pop-ups belong to their game objects; these pointers are filled in SetUp and
    // are not freed here.
    NotificationView* genericView = nullptr;
    NotificationView* partyView = nullptr;
    NotificationView* friendView = nullptr;
    UI::GenericPopup* messagePopup = nullptr;
    UI::TeamInvitePopup* invitePopup = nullptr;
    // Every banner shown, in order, as "title|text".
    std::vector<std::string> shown;
    // The text each view had at the last recording, empty while hidden; RecordBanners compares
    // against it to find changes.
    std::map<NotificationView*, std::string> lastShown;
};

}  // namespace Ruvo::Lobby::Party::Testing
