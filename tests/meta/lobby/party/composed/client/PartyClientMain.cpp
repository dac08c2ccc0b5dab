// ruvo_party_client: one client's party side in a process with no screen (test support). It
// authenticates the lobby as one account of the dev backend, installs the party as the client
// does (messages, hooks, the invitation listener), keeps the in-game banners and the pop-ups
// on UI-model views, takes commands on its standard input, one a line, and prints what the
// player would see and what its party stores hold as JSON lines, each with its game time "t".
//
//   RUVO_MATCH_SECRET=<auth key> ruvo_party_client --backend http://127.0.0.1:PORT --id ACCOUNT
//       --public-id PUBLIC --name NAME [--ruvan zuko] --content DIR --data DIR [--fps 30]
//
// Commands: friend ID, accept_friend ID, invite ID, accept_invite, decline_invite, ruvan,
// match_type ID, ready, unready, play, play_again, leave, quit; and the score screen after a
// match (as its scene builds it, with the client's score-screen install behind it):
// score_screen opens it, score_play_again and score_exit press its buttons. While it is open,
// its play-again panel (visible, cells in order with their ready marks, the timer) and its
// play-again button are printed when they change. The auth key comes from the environment,
// never from the command line.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FramePacer.h"
#include "app/ScoreScreenServicesInstall.h"
#include "app/StopSignals.h"
#include "backend/Quindle.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/party/PartyRequests.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/PartyReadyListeners.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/client/score/MatchScoreScreenManager.h"
#include "match/client/score/PlayAgainPanel.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchingUtils.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/lobby/party/PartyInstall.h"
#include "meta/lobby/party/PartyMessages.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "meta/lobby/party/TeamInvitePopup.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/ui/GenericPopupManager.h"

namespace {

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using namespace Ruvo::Lobby::Party;
using nlohmann::json;
using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::UI::FriendNotifications::InGameNotificationManager;
using Ruvo::UI::FriendNotifications::NotificationType;
using Ruvo::UI::FriendNotifications::NotificationView;

double Now() { return std::round(Engine::Time::GameTime() * 1000.0) / 1000.0; }

void Print(json line) {
    if (!line.contains("t")) line["t"] = Now();
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

// The received party messages, by the lobby client's log line, with the game time of their
// handling (which may come between frames).
class MessageSink : public Engine::ILogSink {
public:
    std::vector<std::pair<std::string, double>> received;
    void Write(Engine::LogLevel, std::string_view message) override {
        static constexpr std::string_view Mark = "Received message of type ";
        if (auto at = message.find(Mark); at != std::string_view::npos)
            received.emplace_back(std::string(message.substr(at + Mark.size())), Now());
    }
};

class PlayAgainPrinter : public IPartyPlayAgainListener {
public:
    void OnPlayerReady(const std::string& id, int ready, int size) override {
        Print({{"ready_told", id}, {"count", ready}, {"size", size}});
    }
    void OnPlayerUnready(const std::string& id, int ready, int size) override {
        Print({{"unready_told", id}, {"count", ready}, {"size", size}});
    }
    void OnPlayAgainSequenceStart() override { Print({{"play_again", "start"}}); }
    void OnPlayAgainWaitTimeTick(int) override {}
    void OnPlayAgainSequenceEnd(bool all) override { Print({{"play_again", all ? "end ready" : "end timed out"}}); }
};

NotificationView* MakeView(Engine::GameObject& parent, const char* name) {
    auto* object = Engine::GameObject::Create(name, &parent);
    auto* view = object->AddComponent<NotificationView>();
    view->_titleText = Engine::GameObject::Create("Title", object)->AddComponent<Engine::UI::Text>();
    view->_friendNameText = Engine::GameObject::Create("Name", object)->AddComponent<Engine::UI::Text>();
    view->_canvasGroup = object->AddComponent<Engine::UI::CanvasGroup>();
    return view;
}

template <class P>
P* MakePopup(Engine::GameObject& parent, const char* name) {
    auto* object = Engine::GameObject::Create(name, &parent);
    auto* popup = object->AddComponent<P>();
    popup->TitleText = Engine::GameObject::Create("Title", object)->AddComponent<Engine::UI::Text>();
    popup->DescriptionText = Engine::GameObject::Create("Text", object)->AddComponent<Engine::UI::Text>();
    object->SetActive(false);
    return popup;
}

// What the player sees and the stores hold, printed when it changes.
class Watcher {
public:
    std::vector<NotificationView*> views;
    Ruvo::UI::GenericPopup* message = nullptr;
    Ruvo::UI::TeamInvitePopup* invite = nullptr;
    MessageSink* messages = nullptr;

    void Frame() {
        for (auto* v : views) {
            const std::string now =
                v->GetGameObject().ActiveSelf() ? v->_titleText->GetText() + "|" + v->_friendNameText->GetText() : "";
            if (now != _banners[v] && !now.empty()) Print({{"banner", now}});
            _banners[v] = now;
        }
        const std::string popup =
            message->IsOpen() ? message->TitleText->GetText() + "|" + message->DescriptionText->GetText() : "";
        if (popup != _popup && !popup.empty()) Print({{"popup", popup}});
        _popup = popup;
        const std::string invitePopup = invite->IsOpen() ? invite->_playerNameText->GetText() : "";
        if (invitePopup != _invite && !invitePopup.empty()) Print({{"invite_popup", invitePopup}});
        _invite = invitePopup;
        for (; _messagesSeen < messages->received.size(); ++_messagesSeen)
            Print({{"message", messages->received[_messagesSeen].first}, {"t", messages->received[_messagesSeen].second}});

        json party = {{"size", QuindlePartyStore::PartySize()},
                      {"leader", QuindlePartyStore::PartyLeaderId() ? json(*QuindlePartyStore::PartyLeaderId()) : json()}};
        if (party != _party) Print({{"party", party}});
        _party = party;
        json members = json::object();
        for (const auto& id : RuvoPartyDataStore::StoredIds())
            members[id] = {{"ruvan", RuvoPartyDataStore::TryGetMemberRuvanId(id).value_or("")},
                           {"skin", RuvoPartyDataStore::TryGetMemberSkinId(id).value_or("")},
                           {"ready", RuvoPartyDataStore::IsReady(id)}};
        if (members != _members) Print({{"members", members}});
        _members = members;
        const std::string matchType = MatchContext::LobbySelectedMatchTypeId();
        if (matchType != _matchType) Print({{"match_type", matchType}});
        _matchType = matchType;
        const size_t flows = ConnectToRemoteServerFlow::RunningFlowCount();
        if (flows != _flows) Print({{"connect_flows", flows}});
        _flows = flows;
        ScoreScreenFrame();
    }

    Engine::Handle<Ruvo::Match::Score::MatchScoreScreenManager> scoreScreen;

private:
    // The score screen's play-again button and panel as the player sees them.
    void ScoreScreenFrame() {
        auto* screen = scoreScreen.Get();
        if (!screen) return;
        const json button = {{"shown", screen->_playAgainButton->GetGameObject().ActiveSelf()},
                             {"interactable", screen->_playAgainButton->Interactable()},
                             {"disabled_shown", screen->_playAgainButtonDisabled->ActiveSelf()}};
        if (button != _button) Print({{"play_again_button", button}});
        _button = button;
        auto* panel = screen->GetGameObject().GetComponentInChildren<Ruvo::Match::Score::PlayAgainPanel>();
        if (!panel) return;
        // Which member each shown cell holds, in the cells' order.
        std::vector<std::string> ids = RuvoPartyDataStore::StoredIds();
        ids.push_back(RuvoPartyDataStore::OwnSessionPublicId());
        json cells = json::array();
        for (const auto& handle : panel->_playAgainCells) {
            auto* cell = handle.Get();
            if (!cell || !cell->GetGameObject().ActiveSelf()) continue;
            std::string holder;
            for (const auto& id : ids)
                if (panel->GetCellByPublicId(id) == cell) holder = id;
            cells.push_back({{"id", holder}, {"ready", cell->_checkmarkSceneObject->ActiveSelf()}});
        }
        const json state = {{"visible", panel->IsPanelVisible()},
                            {"cells", cells},
                            {"timer", panel->IsTimerVisible() ? json(panel->_timerText->GetText()) : json()}};
        if (state != _panel) Print({{"panel", state}});
        _panel = state;
    }
    json _button, _panel;

public:

private:
    std::map<NotificationView*, std::string> _banners;
    std::string _popup, _invite, _matchType;
    size_t _messagesSeen = 0;
    json _party, _members;
    size_t _flows = 0;
};

template <class T>
void Report(const std::string& command, Engine::Promise<T> reply) {
    reply.OnSettled([command](const Engine::Promise<T>& p) {
        if (p.IsRejected())
            Print({{"reply", command}, {"error", Engine::ErrorMessage(p.GetError())}});
        else
            Print({{"reply", command}, {"status", static_cast<int>(p.Value().status)}});
    });
}

void Run(const std::string& line, Watcher& w, bool& quit) {
    std::istringstream in(line);
    std::string command, arg;
    in >> command >> arg;
    if (command.empty()) return;
    Print({{"command", line}});
    using Ruvo::Infrastructure::Utils::MatchingUtils;
    if (command == "friend")
        Report(command, std::make_shared<DirectFriendInviteRequest>(arg)->Send());
    else if (command == "accept_friend")
        Report(command, std::make_shared<AcceptDirectFriendInviteRequest>(arg)->Send());
    else if (command == "invite")
        Report(command, std::make_shared<InviteToPartyRequest>(arg)->Send());
    else if (command == "accept_invite")
        w.invite->OnAcceptInviteClicked();
    else if (command == "decline_invite")
        w.invite->OnDeclineInviteClicked();
    else if (command == "ruvan")
        Report(command, SendPartyMessage<RuvanChangedPartyMessage>(::PlayerData::CurrentRuvanSkinOrRuvanId()));
    else if (command == "match_type") {
        // The leader's lobby selection, announced to the members.
        MatchContext::SetLobbySelectedMatchTypeId(arg);
        Report(command, SendPartyMessage<MatchTypeChangedPartyMessage>(arg));
    } else if (command == "ready")
        Report(command, SendPartyMessage<PlayerReadyPartyMessage>());
    else if (command == "unready")
        Report(command, SendPartyMessage<PlayerUnreadyPartyMessage>());
    else if (command == "play") {
        // The leader presses play: a fitting party with every member ready starts for all.
        if (!MatchingUtils::PartySizeCheck() || !RuvoPartyDataStore::IsEveryoneNotLeaderReady()) {
            Print({{"play", "refused"}});
            return;
        }
        Report(command, SendPartyMessage<LeaderStartedMatchLobbyMessage>());
        MatchingUtils::PlayNowFromLobby().Done();
    } else if (command == "play_again") {
        // The match the story skips is the one the lobby started.
        if (!MatchContext::IsLastStartedMatchTypeIdSet())
            MatchContext::SetLastStartedMatchTypeId(MatchContext::LobbySelectedMatchTypeId());
        MatchingUtils::PerformPlayAgainAsParty().Done();
    } else if (command == "score_screen") {
        // The screen after a match of the lobby's match type, not activated by a scenes
        // manager: no results flow runs, its buttons and panel are live.
        MatchContext::SetStartedMatchTypeData(MatchContext::LobbySelectedMatchTypeId(), false, 0);
        if (auto* old = w.scoreScreen.Get()) Engine::Destroy(&old->GetGameObject());
        w.scoreScreen = Engine::Handle<Ruvo::Match::Score::MatchScoreScreenManager>(
            Ruvo::Match::Score::BuildScoreScreen(Ruvo::Match::Score::SceneContext::MatchScoreScreen));
    } else if (command == "score_play_again" || command == "score_exit") {
        auto* screen = w.scoreScreen.Get();
        if (!screen) {
            Print({{command, "no score screen"}});
            return;
        }
        (command == "score_exit" ? screen->_exitButton : screen->_playAgainButton)->OnClick().Invoke();
    } else if (command == "leave")
        Report(command, std::make_shared<LeavePartyRequest>()->Send());
    else if (command == "quit")
        quit = true;
    else
        Print({{"unknown_command", command}});
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "ruvo_party_client: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options = {{"--ruvan", "zuko"}, {"--fps", "30"}};
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i + 1 < args.size(); i += 2) options[args[i]] = args[i + 1];
    if (args.size() % 2) return Usage("every option needs a value");
    for (const char* required : {"--backend", "--id", "--public-id", "--name", "--content", "--data"})
        if (!options.count(required)) return Usage(std::string(required) + " is needed");
    const char* secret = std::getenv("RUVO_MATCH_SECRET");
    if (!secret || !*secret) return Usage("no auth key in RUVO_MATCH_SECRET");
    const int fps = std::atoi(options["--fps"].c_str());
    if (fps <= 0) return Usage("--fps must be above 0");

    Ruvo::App::InstallStopSignals();
    Engine::Runtime runtime;
    Engine::Application::SetTargetFrameRate(fps);
    Engine::PlayerPrefs::Open(options["--data"] + "/prefs.sqlite3");
    Engine::Resources::SetRoot(options["--content"]);
    auto sink = std::make_shared<MessageSink>();
    Engine::Log::AddSink(sink);

    // The game data the party messages check ids against: the content's match types and two
    // characters, one with a skin.
    auto* data = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
    Ruvo::Data::MatchTypeContent::BuildLoaders(false);
    runtime.Frame();
    for (const char* id : {"zuko", "kappa"}) {
        Ruvo::Data::BackendRuvanData row;
        row.ruvan_id = id;
        row.obsolete_index = static_cast<int>(data->Ruvans().size());
        data->AddRuvanData(row, false);
    }
    Ruvo::Account::RuvanSkinBackendData skin;
    skin.skin_id = "kappa_gold";
    skin.ruvan_id = "kappa";
    Ruvo::Account::RuvanSkinsManager::Initialize({skin});
    ::PlayerData::SetCurrentRuvanId(options["--ruvan"]);

    // The banners and pop-ups, on UI-model views.
    Watcher watcher;
    watcher.messages = sink.get();
    auto* canvas = Engine::GameObject::Create("NotificationManagerCanvas");
    auto* notifications = canvas->AddComponent<InGameNotificationManager>();
    for (auto [type, name] : {std::pair{NotificationType::GenericNotification, "Generic"},
                              std::pair{NotificationType::FriendNotification, "Friend"},
                              std::pair{NotificationType::PartyNotification, "Party"}}) {
        NotificationView* view = MakeView(*canvas, name);
        notifications->_notificationViewsByType.push_back({type, view});
        watcher.views.push_back(view);
    }
    auto* popups = Engine::GameObject::Create("Popups");
    auto* popupManager = popups->AddComponent<Ruvo::UI::GenericPopupManager>();
    watcher.message = MakePopup<Ruvo::UI::GenericPopup>(*popups, "Message");
    watcher.invite = MakePopup<Ruvo::UI::TeamInvitePopup>(*popups, "TeamInvite");
    watcher.invite->_playerNameText =
        Engine::GameObject::Create("Name", &watcher.invite->GetGameObject())->AddComponent<Engine::UI::Text>();
    popupManager->_messagePopup = watcher.message;
    popupManager->_teamInvitePopup = watcher.invite;
    PlayAgainPrinter printer;
    Utils::ListenerUtils::Register(&printer);

    // The lobby as this account, and the party as the client installs it.
    QuindleLobbyClient::InstallAsFacadeLobby();
    Quindle::Init(options["--backend"]);
    auto& session = Quindle::Client()->Session();
    session.AccountId = options["--id"];
    session.AuthKey = std::string(secret);
    session.PublicId = options["--public-id"];
    session.Name = options["--name"];
    Ruvo::Lobby::Party::InstallParty();
    Ruvo::App::InstallScoreScreenServices();
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Usage("no lobby client");
    lobby->Connect(true).Done([] {
        ClientLoader::StartupFlowComplete = true;  // the rest of the start-up is not this program's
        Print({{"authenticated", true}});
    });

    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    std::string pending;
    bool quit = false;
    Ruvo::App::FramePacer pacer(fps);
    while (!quit && !Engine::FrameLoop::QuitRequested() && !Ruvo::App::StopSignalled()) {
        runtime.Frame();
        char buffer[1024];
        for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) pending.append(buffer, n);
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            Run(line, watcher, quit);
        }
        watcher.Frame();
        pacer.WaitForNextFrame();
    }
    Utils::ListenerUtils::Unregister(&printer);
    Engine::Log::RemoveSink(sink);
    return 0;
}
