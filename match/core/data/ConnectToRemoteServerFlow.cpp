/*
 * Runs the connection to a match server as one promise chain whose waits are settled by the
 * backend's match events. Execute puts the flow in the running list, which owns it, and registers
 * it as a listener; the event handlers then resolve the promises the chain waits on. Success,
 * failure, withdrawal and an engine reset all finish in End, which unregisters the flow, settles
 * what is pending and drops it from the list. Since End can come between two steps, _ended tells
 * late callbacks that nothing is left to do.
 */
#include "match/core/data/ConnectToRemoteServerFlow.h"

#include <stdexcept>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/LoadingScreen.h"

using Harlo::Quindle::Utils::ListenerUtils;
using Ruvo::Infrastructure::Services::MatchContext;
namespace Lobby = Harlo::Quindle::Lobby;

namespace {

constexpr const char* Prefix = "ConnectToRemoteServerFlow: ";

// Every flow from Execute until it ends, oldest first.
std::vector<std::shared_ptr<ConnectToRemoteServerFlow>>& Running() {
    static std::vector<std::shared_ptr<ConnectToRemoteServerFlow>> flows;
    return flows;
}

// The variable exists only so that its initialiser registers the handler during static
// initialisation.
[[maybe_unused]] const bool g_resetRegisteredConnectToRemoteServerFlow = [] {
    Engine::Runtime::AddResetHandler("ConnectToRemoteServerFlow", [] {
        // Moved out first: a flow's destructor must not see the list half-cleared.
        auto flows = std::move(Running());
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly. End then finds no entry to erase, and the local list keeps the flows alive
        // meanwhile.
        Running().clear();
        for (auto& f : flows) f->End();
    });
    return true;
}();

[[noreturn]] void NotSupported(const char* operation) {
    throw std::logic_error(std::string("ConnectToRemoteServerFlow does not support ") + operation);
}

}  // namespace

std::shared_ptr<ConnectToRemoteServerFlow> ConnectToRemoteServerFlow::Create(bool isTournament) {
    // The flow must be owned by a shared_ptr, as Execute calls shared_from_this, which throws
    // std::bad_weak_ptr otherwise.
    return std::make_shared<ConnectToRemoteServerFlow>(isTournament);
}

ConnectToRemoteServerFlow::ConnectToRemoteServerFlow(bool isTournament) : _isTournament(isTournament) {}

ConnectToRemoteServerFlow::~ConnectToRemoteServerFlow() {
    // End clears _registered, so this acts only for a flow destroyed without having ended.
    if (_registered) ListenerUtils::Unregister(this);
}

size_t ConnectToRemoteServerFlow::RunningFlowCount() { return Running().size(); }

bool ConnectToRemoteServerFlow::IsValidConnectData(const ConnectToServerData& data) {
    // Both port bounds are included: 1 and 65535 pass, 0 fails. Connect turns an absent host or
    // secret into an empty string, which is refused here.
    return data.port >= 1 && data.port <= 65535 && !data.hostname.empty() && !data.secret.empty();
}

Engine::Promise<void> ConnectToRemoteServerFlow::Execute() {
    Engine::Log::Info(std::string(Prefix) + "Executing...");
    // Older waiting flows leave the registry before this one enters it, so the next "match
    // started" cannot reach them as well.
    WithdrawOlderWaitingFlows();
    Running().push_back(shared_from_this());
    // Registered before loading begins, so a match event that arrives during the load is kept in
    // its promise and the chain finds it settled later.
    ListenerUtils::Register(this);
    _registered = true;

    auto self = shared_from_this();
    LoadDataAndContent()
        .Then([self] {
            // Either event lets the chain go on, so a "match started" that comes without the
            // pending message does not leave the flow stuck. The empty callbacks only turn both
            // promises into the void type that Race needs.
            return Engine::Race<void>({self->_matchStartRequestedPromise.Then([](const Lobby::MatchPendingData&) {}),
                                       self->_matchStartedPromise.Then([](const Lobby::MatchStartedEvent&) {})});
        })
        .Then([self] {
            Engine::Log::Info(std::string(Prefix) + "Got pending start message");
            return self->_matchStartedPromise.Then([](const Lobby::MatchStartedEvent&) {});
        })
        .Then([self] {
            // End cannot reject a promise that has already resolved, so a flow ended just after
            // "match started" is stopped by this check. The rejection leads to Fail, which returns
            // at once because _ended is set.
            if (self->_ended) return Engine::Promise<void>::Rejected("withdrawn");
            Engine::Log::Info(std::string(Prefix) + "Got match starting message");
            const auto& attrs = self->_matchStartedEvent->match_attrs;
            // Recorded before the loading screen step, which reads the match type back from
            // MatchContext.
            MatchContext::SetStartedMatchTypeData(attrs.game_type.value_or(""), self->_isTournament, attrs.layout_seed);
            return ClientStartupHooks::IsConnectingToMatchAllowedPromise();
        })
        .Then([self] {
            Engine::Log::Info(std::string(Prefix) + "Client is ready to connect");
            auto* loading = Ruvo::UI::LoadingScreen::Main();
            const bool showsMatchView = loading && loading->IsVisible() &&
                                        loading->CurrnetViewType() == Ruvo::UI::LoadingScreenViewType::MatchLoadingView;
            // A match view that is already visible is left alone, so its progress does not jump
            // back to 0.
            if (loading && !showsMatchView) {
                loading->Show(Ruvo::UI::LoadingScreenDisplaySettings::CreateForMatch(
                    MatchContext::LastStartedMatchTypeId(), false));
                loading->SetLoadingProgress(0.0f);
                loading->SetLoadingText("");
            }
            // Set even if the match view was already up or there is no loading screen: from here
            // on, Fail resets the application instead of ending quietly.
            self->_showedLoadingScreen = true;
            return self->Connect();
        })
        .Then([self] {
            Engine::Log::Info(std::string(Prefix) + "Connecting to server");
            // Runs only after the connect has resolved, because the flag is handed to the current
            // match manager.
            self->ClientSetIsTournamentOnReconnect();
            self->End();
        })
        .Done([] {}, [self](const Engine::Error& error) { self->Fail(error); });
    return _done;
}

Engine::Promise<void> ConnectToRemoteServerFlow::LoadDataAndContent() {
    if (ClientStartupHooks::IsRuvanAndWeaponContentLoaded()) return Engine::Promise<void>::Resolved();
    // All three loads must finish before the attacks are joined to the characters, since that step
    // needs both the character and the attack rows.
    return Engine::All({Ruvo::Data::BackendRuvanDataStore::LoadData(), Ruvo::Data::BackendAttacksDataStore::LoadData(),
                        MatchAccountHooks::LoadRuvanLevelEconomy()})
        .Then([] {
            // Comes before the content loads, which then run one after the other, "Ruvan" first
            // and "Weapon" second.
            if (auto* data = Ruvo::Data::GameData::Instance()) data->AddAttacksDataToRuvans();
            return ClientStartupHooks::LoadContent("Ruvan");
        })
        .Then([] { return ClientStartupHooks::LoadContent("Weapon"); });
}

Engine::Promise<void> ConnectToRemoteServerFlow::Connect() {
    // The event is present here: the chain reaches Connect only after _matchStartedPromise has
    // resolved, and the handler stores the event before resolving it.
    const auto& attrs = _matchStartedEvent->match_attrs;
    ConnectToServerData data{attrs.host.value_or(""), attrs.port, attrs.secret.value_or("")};
    // Checked before anything is torn down: an address from outside that would make the
    // connection service dial port 0 or present an empty secret is refused.
    if (!IsValidConnectData(data)) return Engine::Promise<void>::Rejected("Invalid match server address or secret");
    LobbyMatchHooks::ClearPartyReadyState();
    Ruvo::Helpers::RuvoScenesManager::UnloadBundle();
    Ruvo::Match::MatchService::SetEnvironment(Ruvo::Match::MatchEnvironment::ClientOnly);
    // Stored only after the check, so ConnectData stays empty when the address was refused.
    _connectToServerData = data;
    return ConnectToServer(_connectToServerData);
}

void ConnectToRemoteServerFlow::WithdrawOlderWaitingFlows() {
    // Works on a copy because End erases from the running list, which would invalidate the loop's
    // iterators.
    auto flows = Running();
    for (auto& f : flows) {
        // A flow that has its match is spared. With A still waiting and B already started,
        // executing C ends A and leaves B to connect.
        if (f.get() == this || f->_ended || f->GotMatchStarted()) continue;
        Engine::Log::Info(std::string(Prefix) + "Withdrawing an older flow that still waits for its match");
        f->End();
    }
}

void ConnectToRemoteServerFlow::End() {
    if (_ended) return;
    // Set before anything is settled, so the rejections below, once they reach Fail, neither reset
    // the application nor end the flow twice.
    _ended = true;
    if (_registered) {
        // Done before the waits are rejected, so that no further event tries to resolve a promise
        // that is already settled.
        ListenerUtils::Unregister(this);
        _registered = false;
    }
    // Settling the waits lets the chain run out, so it keeps no reference to this flow.
    if (_matchStartRequestedPromise.IsPending()) _matchStartRequestedPromise.Reject("ConnectToRemoteServerFlow ended");
    // The pending check matters because a promise can be settled only once, and by now the flow
    // may already have its match.
    if (_matchStartedPromise.IsPending()) _matchStartedPromise.Reject("ConnectToRemoteServerFlow ended");
    if (_done.IsPending()) _done.Resolve();
    auto& flows = Running();
    for (auto it = flows.begin(); it != flows.end(); ++it)
        if (it->get() == this) {
            auto keep = *it;  // destroyed after the erase, not during it
            flows.erase(it);
            break;
        }
}

void ConnectToRemoteServerFlow::Fail(const Engine::Error& error) {
    // The usual way out for a withdrawn flow, whose rejected waits send the chain here after End.
    if (_ended) return;
    if (_showedLoadingScreen) {
        // The player sees the loading screen and the lobby is gone: say why and start again.
        const std::string reason = Engine::ErrorMessage(error);
        Engine::Log::Error(std::string(Prefix) + "Failed connecting to the match: " + reason);
        // The connection service resets with its own pop-up on a time-out or a closed layer.
        if (!Ruvo::Helpers::AppResetManager::ResetRequested())
            Ruvo::Helpers::AppResetManager::NotifyAndReset(reason, std::string("Connection failed"));
    }
    End();
}

// ---- match handler ----

void ConnectToRemoteServerFlow::OnMatchSearchStart(const std::string&) {}
// These events have no meaning for a flow that only waits for a match to start, so they raise an
// error instead of being ignored like the empty handlers.
void ConnectToRemoteServerFlow::OnMatchSearchAborted(const std::string&) { NotSupported("OnMatchSearchAborted"); }
void ConnectToRemoteServerFlow::OnMatchSearchFailed(Harlo::Quindle::Lobby::QuindleResponseStatus) {
    NotSupported("OnMatchSearchFailed");
}
void ConnectToRemoteServerFlow::OnMatchPlayerJoined(const Lobby::PlayerJoinedEvent&) {}
void ConnectToRemoteServerFlow::OnMatchPlayerLeft(const Lobby::PlayerLeftEvent&) { NotSupported("OnMatchPlayerLeft"); }
void ConnectToRemoteServerFlow::OnMatchPlayerReady(const Lobby::PlayerReadyEvent&) {
    NotSupported("OnMatchPlayerReady");
}
void ConnectToRemoteServerFlow::OnMatchAborted() { NotSupported("OnMatchAborted"); }
void ConnectToRemoteServerFlow::OnQuindleMatchFinished(const Lobby::MatchFinishedEvent&) {
    NotSupported("OnQuindleMatchFinished");
}
void ConnectToRemoteServerFlow::CustomMatchStartFailed(Harlo::Quindle::Lobby::QuindleResponseStatus) {
    NotSupported("CustomMatchStartFailed");
}

void ConnectToRemoteServerFlow::OnQuindleMatchStartRequested(const Lobby::MatchPendingData& response) {
    _matchStartRequestedPromise.Resolve(response);  // a second one throws; the registry logs it
}

void ConnectToRemoteServerFlow::OnQuindleMatchStarted(const Lobby::MatchStartedEvent& evt) {
    if (_matchStartedEvent) Engine::Log::Error(std::string(Prefix) + "Duplicate MatchStartedEvent event in flow");
    // Stored before the promise resolves, because the later steps read this member and not the
    // value passed along the chain.
    _matchStartedEvent = evt;
    _matchStartedPromise.Resolve(evt);
}

// ---- links to the match ----

Engine::Promise<void> ConnectToRemoteServerFlow::ConnectToServer(const ConnectToServerData& data) {
    // An existing connection service is reused, and one is created only if there is none.
    auto* service = Ruvo::Match::Networking::MatchNetworkService::Instance();
    if (!service) service = Ruvo::Match::Networking::MatchNetworkService::CreateNew();
    // The connection service keeps the match for a reconnect after a lost connection.
    service->SetLastMatchStarted(data);
    return service->ConnectToRemoteServerInternal(data);
}

void ConnectToRemoteServerFlow::ClientSetIsTournamentOnReconnect() {
    // Without a current match manager the flag is not passed on, and the flow still ends normally.
    if (auto* manager = Ruvo::Match::MatchManager::Current()) manager->ClientSetIsTournamentOnReconnect(_isTournament);
}
