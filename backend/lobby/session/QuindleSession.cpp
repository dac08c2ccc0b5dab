/*
 * Collects the player's session attributes and sends them to the lobby in batches. Set stores a
 * value and starts DelayedSync, which waits and then lets Sync send what is pending; the reply
 * decides between commit and abort. isSyncInProgress is true from sending until the reply or
 * failure, and WaitForSyncToComplete polls it. In the other direction, SessionDataUpdatedEvent
 * writes attributes from the backend into the party store.
 */
#include "backend/lobby/session/QuindleSession.h"

#include "backend/Quindle.h"
#include "backend/listeners/IQuindleSessionHandler.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Harlo::Quindle::Lobby::Session {

QuindleSession::State& QuindleSession::S() {
    static State state;
    return state;
}

// nextSyncTime is compared with the time since startup, which begins again in a new runtime. A
// leftover value of 500 would hold back delayed syncs for 500 seconds.
void QuindleSession::ResetForNewRuntime() {
    S().nextSyncTime = 0;
    S().isSyncInProgress = false;
}

void QuindleSession::Set(const std::string& attributeName, const std::string& value) {
    S().container.Set(attributeName, value);
    // Without a connection the value just stays in the container for a later sync.
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (lobby && lobby->IsConnected()) lobby->StartRoutine(DelayedSync());
}

Engine::Routine QuindleSession::DelayedSync() {
    // Lets one routine run per window. A Set at 10 s moves nextSyncTime to 10 + SYNC_DELAY; a Set
    // before then returns here, and the waiting routine sends its value too.
    if (S().nextSyncTime > Engine::Time::RealtimeSinceStartup()) co_return;
    S().nextSyncTime = Engine::Time::RealtimeSinceStartup() + SYNC_DELAY;
    co_await Engine::WaitForSeconds{SYNC_DELAY};
    // Checked again after the wait, because ForceSyncNow may have sent the changes meanwhile.
    if (S().container.IsTransactionPending()) Sync(false).OnSettled([](const Engine::Promise<void>&) {});
}

Engine::Promise<void> QuindleSession::Sync(bool syncEverything) {
    SessionDataContainer& c = S().container;
    if (!c.IsTransactionPending() && !syncEverything) return Engine::Promise<void>::Resolved();
    auto request = std::make_shared<SetSessionAttributesRequest>();
    if (syncEverything) {
        for (const auto& attr : c.GetAllAsList()) request->Set(attr.name, attr.value);
    } else {
        for (const auto& [name, value] : c.GetPendingTransactionAndStage()) request->Set(name, value);
    }
    S().isSyncInProgress = true;
    Engine::Promise<void> done;
    request->Send().Then(
        [done](const BaseQuindleLobbyResponse& reply) mutable {
            // An error status aborts the staged values but still resolves the promise: done means
            // that a reply came, not that it was accepted.
            if (reply.IsSuccess())
                S().container.CommitStaged();
            else
                S().container.Abort();
            S().isSyncInProgress = false;
            done.Resolve();
        },
        [done](const Engine::Error& e) mutable {
            S().isSyncInProgress = false;
            done.Reject(e);
        });
    return done;
}

Engine::Promise<void> QuindleSession::WaitForSyncToComplete() {
    if (!S().isSyncInProgress) return Engine::Promise<void>::Resolved();
    Engine::Promise<void> done;
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    // With no client there is nothing to run the polling routine, so the caller is not kept
    // waiting.
    if (!lobby) return Engine::Promise<void>::Resolved();
    // The promise is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while the lambda object is gone after this statement.
    lobby->StartRoutine([](Engine::Promise<void> p) -> Engine::Routine {
        while (S().isSyncInProgress) co_await Engine::NextFrame{};
        p.Resolve();
    }(done));
    return done;
}

// Waits for a running request first, then sends what is still pending; with nothing pending no
// request goes out.
Engine::Promise<void> QuindleSession::ForceSyncNow() {
    return WaitForSyncToComplete().Then([] { return Sync(false); });
}

// Only logs; Sync's continuation does the commit or abort.
void SetSessionAttributesRequest::OnResponse(BaseQuindleLobbyResponse& response) {
    if (response.IsSuccess()) return;
    Engine::Log::Error("Error setting session attribute: " + QuindleResponseStatusText(response.status) + ": " +
                       response.reason.value_or("Unknown reason"));
}

void SessionDataUpdatedEvent::Handle() {
    // A missing or empty public_id stands for the local player, whose id comes from the client's
    // session.
    bool isMySession = !public_id || public_id->empty();
    std::string id = public_id.value_or("");
    if (isMySession) {
        auto* client = Quindle::Client();
        id = client ? client->Session().PublicId.value_or("") : "";
    }
    // Only attributes of someone in the current party are stored, but the listeners are told in
    // either case.
    if (!id.empty() && QuindlePartyStore::IsInParty() && QuindlePartyStore::IsMemberOfParty(id) && data)
        for (const auto& attr : *data) QuindlePartyStore::SetSessionData(id, attr.name, attr.value);
    Utils::ListenerUtils::ExecuteListener<IQuindleSessionHandler>(
        [&](IQuindleSessionHandler& h) { h.OnSessionDataUpdated(isMySession, id); });
}

}  // namespace Harlo::Quindle::Lobby::Session
