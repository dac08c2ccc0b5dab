// Handling of the match events and the reply hooks of the match-making requests.
#include "backend/listeners/IQuindleMatchCreatedHandler.h"
#include "backend/listeners/IQuindleMatchHandler.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/utils/ListenerUtils.h"

namespace Harlo::Quindle::Lobby {

using Utils::ListenerUtils;

namespace {

// The single path to IQuindleMatchHandler for both replies and events in this namespace.
template <class F>
void ToMatchHandlers(F&& f) {
    ListenerUtils::ExecuteListener<IQuindleMatchHandler>(std::forward<F>(f));
}

// Shared by the create reply and the "match created" event, so handlers get the same record from
// either source.
void ToCreatedHandlers(const MatchCreatedData& data) {
    ListenerUtils::ExecuteListener<IQuindleMatchCreatedHandler>(
        [&](IQuindleMatchCreatedHandler& h) { h.OnQuindleMatchCreated(data); });
}

}  // namespace

// Throws for a failed reply. A successful one without players gives an empty list.
MatchCreatedData MatchCreatedResponse::ToMatchCreatedData() const {
    if (!IsSuccess()) throw std::runtime_error("Cannot create MatchCreatedData from unsucessful response");
    return MatchCreatedData(players.value_or(std::vector<MatchPlayerData>{}));
}

// A successful reply raises the same OnMatchSearchStart as MatchSearchStartedEvent, so handlers
// should cope with being told by both. A missing game type name is passed as "".
void MatchMakeRequest::OnResponse(MatchMakeResponse& response) {
    if (response.IsSuccess()) {
        const std::string name = response.game_type_name.value_or("");
        ToMatchHandlers([&](IQuindleMatchHandler& h) { h.OnMatchSearchStart(name); });
    } else {
        ToMatchHandlers([&](IQuindleMatchHandler& h) { h.OnMatchSearchFailed(response.status); });
    }
}

// The conversion runs first, so no handler is called when it throws.
void CustomMatchCreateRequest::OnResponse(MatchCreatedResponse& response) {
    ToCreatedHandlers(response.ToMatchCreatedData());  // throws for a failed reply
}

void StartCustomMatchRequest::OnResponse(StartCustomMatchResponse& response) {
    if (response.IsSuccess()) {
        // The reply has no reconnect flag or game type, so the record says false and none.
        // MatchPendingStartLobbyEvent fills in both from the backend.
        const MatchPendingData pending{false, std::nullopt};
        ToMatchHandlers([&](IQuindleMatchHandler& h) { h.OnQuindleMatchStartRequested(pending); });
    } else {
        ToMatchHandlers([&](IQuindleMatchHandler& h) { h.CustomMatchStartFailed(response.status); });
    }
}

// Tells of a search that the backend announces, through the same callback as a successful
// matchmake reply.
void MatchSearchStartedEvent::Handle() {
    const std::string name = game_type_name.value_or("");
    ToMatchHandlers([&](IQuindleMatchHandler& h) { h.OnMatchSearchStart(name); });
}

void MatchSearchAbortedEvent::Handle() {
    const std::string text = reason.value_or("");
    ToMatchHandlers([&](IQuindleMatchHandler& h) { h.OnMatchSearchAborted(text); });
}

void MatchCreatedLobbyEvent::Handle() {
    // An event without players reaches the handlers as an empty list, not as an error.
    ToCreatedHandlers(MatchCreatedData(players.value_or(std::vector<MatchPlayerData>{})));
}

void MatchPendingStartLobbyEvent::Handle() {
    // Packs the event's fields into the record that StartCustomMatchRequest also uses, so one
    // callback serves both.
    const MatchPendingData copy{is_reconnect, game_type};
    ToMatchHandlers([&](IQuindleMatchHandler& h) { h.OnQuindleMatchStartRequested(copy); });
}

void MatchStartedEvent::Handle() {
    // Handlers get the event object itself by reference, so one that needs its data later has to
    // copy it.
    ToMatchHandlers([this](IQuindleMatchHandler& h) { h.OnQuindleMatchStarted(*this); });
}

void MatchFinishedEvent::Handle() {
    ToMatchHandlers([this](IQuindleMatchHandler& h) { h.OnQuindleMatchFinished(*this); });
}

void MatchAbortedEvent::Handle() {
    ToMatchHandlers([](IQuindleMatchHandler& h) { h.OnMatchAborted(); });
}

void PlayerJoinedEvent::Handle() {
    ToMatchHandlers([this](IQuindleMatchHandler& h) { h.OnMatchPlayerJoined(*this); });
}

void PlayerLeftEvent::Handle() {
    ToMatchHandlers([this](IQuindleMatchHandler& h) { h.OnMatchPlayerLeft(*this); });
}

void PlayerReadyEvent::Handle() {
    ToMatchHandlers([this](IQuindleMatchHandler& h) { h.OnMatchPlayerReady(*this); });
}

// Answers the backend's request for the game's metadata with whatever the store holds at this
// moment. With nothing stored it sends "{}", an empty JSON object, so the backend still gets an
// answer.
void MatchMetadataRequestedByQuindleEvent::Handle() {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    // Main() can be null; the request is then logged and dropped.
    if (!lobby) {
        Engine::Log::Warning("Quindle: Lobby: Client: match data requested without a lobby client");
        return;
    }
    // Sent without waiting for its reply.
    lobby->SendRequest(std::make_shared<MatchMetadataSetRequest>(QuindleMatchMetadataStore::Metadata.value_or("{}")))
        .OnSettled([](const auto&) {});
}

}  // namespace Harlo::Quindle::Lobby
