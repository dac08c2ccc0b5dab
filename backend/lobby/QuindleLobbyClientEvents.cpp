// The lobby client's numbered events, generic messages, built-in event table and the direct
// (unqueued) match operations.
#include "backend/lobby/QuindleLobbyClient.h"

#include "backend/listeners/IQuindleMatchCreatedHandler.h"
#include "backend/lobby/messages/MailboxMessages.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/lobby/messages/PartyMessages.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "backend/lobby/session/QuindleSession.h"
#include "engine/core/Time.h"

namespace Harlo::Quindle::Lobby {

using Core::LobbyClientState;
using Engine::Log;
using Utils::DataTrimType;
using Utils::SocketIOUtils;

// One queue for the whole process, built on first use and shared by successive clients. Its
// sequence numbers therefore outlive a component that is destroyed and created again.
SequencedEventQueue& QuindleLobbyClient::EventQueue() {
    static SequencedEventQueue queue;
    return queue;
}

// Keyed by event name. Being static, the table can be filled before a client or a socket exists,
// so the handlers stored in it must not hold on to one particular client.
std::map<std::string, QuindleLobbyClient::PayloadHandler>& QuindleLobbyClient::EventHandlers() {
    static std::map<std::string, PayloadHandler> table;
    return table;
}

std::map<std::string, QuindleLobbyClient::PayloadHandler>& QuindleLobbyClient::MessageHandlers() {
    static std::map<std::string, PayloadHandler> table;
    return table;
}

// Filled by RegisterMessage alongside MessageHandlers. Each entry keeps one default-constructed
// message and calls PostSend on that object, so PostSend cannot read the contents of the message
// that was really sent.
std::map<std::string, std::function<void()>>& QuindleLobbyClient::MessagePostSendHandlers() {
    static std::map<std::string, std::function<void()>> table;
    return table;
}

void ExecuteGenericMessagePostSendByName(const std::string& name) { QuindleLobbyClient::ExecuteGenericMessagePostSend(name); }

// A name without an entry is silently ignored, so messages that were not registered can still be
// sent.
void QuindleLobbyClient::ExecuteGenericMessagePostSend(const std::string& name) {
    auto it = MessagePostSendHandlers().find(name);
    if (it != MessagePostSendHandlers().end()) it->second();
}

// Needs _connection to be set already, because it is used here without a null check. The lambdas
// hold a weak flag beside `this` and test it before touching any member.
void QuindleLobbyClient::RegisterBuiltInHandlers() {
    std::weak_ptr<bool> alive = _alive;
    _connection->OnConnect([this, alive] {
        if (!alive.expired()) OnConnect();
    });
    _connection->OnDisconnect([this, alive](Engine::SocketIO::DisconnectReason, const std::string&) {
        if (!alive.expired()) OnRemoteDisconnect();
    });
    // Only queues the envelope. The handler runs later from HandleSequencedEvents, which is what
    // keeps numbered events in order even when they arrive out of order.
    _connection->On("ev", [this, alive](const Engine::SocketIO::Event& e) {
        if (!alive.expired()) OnSequencedEvent(e.Arg(0).dump());
    });
    // OnMessage lets decoding errors escape, whereas OnSequencedEvent catches them itself, hence
    // the guard on this one only.
    _connection->On("message", [this, alive](const Engine::SocketIO::Event& e) {
        if (!alive.expired())
            Engine::GuardedCall("Quindle: Lobby: Client: message failed", [&] { OnMessage(e.Arg(0).dump()); });
    });
    // Lets a numbered event named "message" take the generic message path too. It looks up Main()
    // at call time because the table can outlive this client. The loop at the end skips this name:
    // subscribing it would first remove the "message" callback installed just above.
    EventHandlers()["message"] = [](const std::string& data) {
        if (QuindleLobbyClient* main = Main()) main->OnMessage(data);
    };
    // Each call replaces the table entry and, if the main client already has a socket, subscribes
    // it at once. The loop below may then subscribe the same name again, which is harmless because
    // SubscribeSocketEvent removes the earlier subscription first.
    RegisterQuindleEvent<Session::SessionDataUpdatedEvent>();
    RegisterQuindleEvent<MatchStartedEvent>();
    RegisterQuindleEvent<MatchFinishedEvent>();
    RegisterQuindleEvent<MatchAbortedEvent>();
    RegisterQuindleEvent<PlayerJoinedEvent>();
    RegisterQuindleEvent<PlayerLeftEvent>();
    RegisterQuindleEvent<PlayerReadyEvent>();
    RegisterQuindleEvent<FriendStatusChangedEvent>();
    RegisterQuindleEvent<FriendInviteAcceptedEvent>();
    RegisterQuindleEvent<FriendInviteReceivedEvent>();
    RegisterQuindleEvent<FriendRemovedEvent>();
    RegisterQuindleEvent<PartyInviteReceivedLobbyEvent>();
    RegisterQuindleEvent<PartyInviteDeclinedLobbyEvent>();
    RegisterQuindleEvent<PartyMemberJoinedLobbyEvent>();
    RegisterQuindleEvent<PartyMemberLeftLobbyEvent>();
    RegisterQuindleEvent<MatchSearchStartedEvent>();
    RegisterQuindleEvent<MatchSearchAbortedEvent>();
    RegisterQuindleEvent<MatchPendingStartLobbyEvent>();
    RegisterQuindleEvent<MatchCreatedLobbyEvent>();
    RegisterQuindleEvent<MatchMetadataRequestedByQuindleEvent>();
    RegisterQuindleEvent<Mailbox::LobbyMailboxMailReceivedEvent>();
    // Types registered before this socket existed are subscribed too.
    for (const auto& [name, handler] : EventHandlers())
        if (name != "message") SubscribeSocketEvent(name);
}

// Removing before adding keeps one subscription per name, so repeated registration does not run a
// handler twice. Events arriving this way bypass the numbered queue: they have no sequence check
// and no acknowledgement, and are handled on arrival whatever the lobby state.
void QuindleLobbyClient::SubscribeSocketEvent(const std::string& name) {
    if (!_connection) return;
    _connection->OffEvent(name);
    std::weak_ptr<bool> alive = _alive;
    _connection->On(name, [alive, name](const Engine::SocketIO::Event& e) {
        if (alive.expired()) return;
        // Looked up on delivery rather than captured, so a handler registered later under the same
        // name takes effect without a new subscription.
        auto it = EventHandlers().find(name);
        if (it == EventHandlers().end()) return;
        const std::string data = e.Arg(0).dump();
        Engine::GuardedCall("Quindle: Lobby: Client: event " + name + " failed", [&] { it->second(data); });
    });
}

// ---- numbered events ----

void QuindleLobbyClient::OnSequencedEvent(const std::string& data) {
    Core::SequencedEvent envelope;
    try {
        envelope = SocketIOUtils::Deserialize<Core::SequencedEvent>(data, DataTrimType::Auto);
    } catch (const std::exception& e) {
        // Lost before it is queued: its number shows up as a gap and is asked for again.
        Log::Warning(std::string("Quindle: Lobby: Client: dropped an event envelope that does not decode: ") + e.what());
        return;
    }
    EventQueue().AppendUnhandledEventToQueue(envelope);
}

void QuindleLobbyClient::HandleSequencedEvents() {
    SequencedEventQueue& queue = EventQueue();
    // Stops at a gap so that nothing is handled out of order. With 4 handled last and 6 and 7
    // queued, 5 is requested and the loop ends; once 5 arrives, 5, 6 and 7 run in turn. The call
    // also acknowledges the event handled in the previous turn, so the last event of a batch stays
    // unacknowledged until a later TryAckReceivedEvents.
    while (queue.Count() > 0 && !TryRequestMissingEvents(false)) {
        Core::SequencedEvent envelope = queue.PopNext();
        // The number counts as handled even when its handling fails.
        queue.SetLastHandledSequence(envelope.s);
        _needToAckEvents = true;
        // An envelope without a name falls through to the "no handler" branch: it is discarded,
        // yet its number still counts as handled.
        const std::string name = envelope.n.value_or("");
        auto it = EventHandlers().find(name);
        if (it != EventHandlers().end()) {
            Log::Info("Quindle: Lobby: Client: Handling event: " + std::to_string(envelope.s) + ": " + name);
            // A failing handler loses its own event only: the next numbered event is still handled.
            try {
                it->second(envelope.d.value_or(""));
            } catch (const std::exception& e) {
                Log::Error("Quindle: Lobby: Client: event " + std::to_string(envelope.s) + ": " + name +
                           " failed: " + e.what());
            }
        } else {
            Log::Error("Quindle: Lobby: Client: Critical error, there is no handler for event " +
                       std::to_string(envelope.s) + ": " + name + ", event is discarded");
        }
        // A handler may itself have changed the state, for instance by disconnecting. The
        // remaining events then stay queued.
        if (_state != LobbyClientState::Authenticated) return;
    }
}

// Without `force`, returns whether the next number is missing, even when no request goes out. With
// `force`, a request that passes the interval check returns true even without a gap, so the result
// is no gap test in that case; HandleSequencedEvents therefore passes false.
bool QuindleLobbyClient::TryRequestMissingEvents(bool force) {
    TryAckReceivedEvents();
    SequencedEventQueue& queue = EventQueue();
    const bool missing = queue.IsMissingNext();
    // The interval also limits forced calls. If the last request was at 10.0, a call at 12.0 sends
    // nothing but still reports the gap, which keeps the event loop blocked; a call at 13.0 sends
    // again.
    const double now = Engine::Time::RealtimeSinceStartup();
    if ((!force && !missing) || now - _lastRequestMissingEventsTimestamp < MissingEventsRequestInterval)
        return missing;
    if (missing)
        Log::Info("Quindle: Lobby: Client: Next sequence should be " +
                  std::to_string(queue.LastHandledEventSequence + 1) + ", but its " +
                  std::to_string(queue.NextSequence()));
    // Asks for everything after the last received number as well as for the holes before it. If 7
    // was received last, the first field is 8.
    GetEventsRequest request{queue.LastReceivedEventSequence + 1, queue.FindMissingSequences()};
    // Set even when there is no socket to send on. RequestEventsPeriodically reads the same
    // timestamp, so a request for a gap also postpones the next poll.
    _lastRequestMissingEventsTimestamp = now;
    if (_connection) {
        std::weak_ptr<bool> alive = _alive;
        EmitPlain("get_events", SocketIOUtils::Serialize(request), [this, alive](const Engine::SocketIO::AckResult& ack) {
            if (!alive.expired() && ack.Ok()) OnGetEventsReply(ack.args.dump());
        });
    }
    return true;
}

// Sends only the last handled number, so one acknowledgement covers all events handled since the
// previous one. Clearing the flag keeps calls with nothing new from emitting.
void QuindleLobbyClient::TryAckReceivedEvents() {
    if (!_needToAckEvents) return;
    _needToAckEvents = false;
    if (_connection)
        EmitPlain("ack_seq", SocketIOUtils::Serialize(AckSequenceRequest{EventQueue().LastHandledEventSequence}), {});
}

// Catches a loss that leaves no visible gap. If 1 to 4 were handled and 5 was lost, the queue is
// empty and nothing looks missing; the forced request asks from 5 onwards. EventPollDuration's
// default exceeds MissingEventsRequestInterval, so the interval check does not hold the poll back.
void QuindleLobbyClient::RequestEventsPeriodically() {
    if (Engine::Time::RealtimeSinceStartup() - _lastRequestMissingEventsTimestamp > EventPollDuration)
        TryRequestMissingEvents(true);
}

// Reads only the status from the reply. The state check comes first because a late reply could
// otherwise start a relogin, or mark a disconnected client as Connected.
void QuindleLobbyClient::OnGetEventsReply(const std::string& data) {
    if (_state == LobbyClientState::Disconnected) return;
    BaseQuindleLobbyResponse reply;
    try {
        reply = SocketIOUtils::Deserialize<BaseQuindleLobbyResponse>(data, DataTrimType::Auto);
    } catch (const std::exception&) {
        // A reply that does not decode is dropped, since the next poll asks again.
        return;
    }
    // A refused HTTP session needs a new login, while a refused lobby session only steps back to
    // Connected. Leaving Authenticated also ends the loop in HandleSequencedEvents.
    if (reply.status == QuindleResponseStatus::STATUS_REAUTH_QUINDLE)
        RequestReloginHTTPClient();
    else if (reply.status == QuindleResponseStatus::STATUS_REAUTH_LOBBY)
        SetState(LobbyClientState::Connected);
}

// ---- generic messages ----

void QuindleLobbyClient::OnMessage(const std::string& data) {
    // Decodes twice: first just enough to learn the name, then the registered handler decodes the
    // same text into its own type. Decoding errors go to the caller.
    const auto message = SocketIOUtils::Deserialize<Core::DummyLobbyMessage>(data, DataTrimType::Auto);
    const std::string name = message.GetName();
    auto it = MessageHandlers().find(name);
    if (it == MessageHandlers().end()) {
        Log::Error("Quindle: Lobby: Client: Don't know how to handle lobby message " + name + ", no handler registered");
        return;
    }
    it->second(data);
}

// ---- direct operations ----

namespace {

// Returns false when the acknowledgement itself failed and throws when its content does not
// decode. The callers below turn the exception into a rejection but return on false, leaving their
// promise pending; code that needs a time limit must add its own.
template <class R>
bool DecodeAck(const Engine::SocketIO::AckResult& ack, R& out) {
    if (!ack.Ok()) return false;
    out = SocketIOUtils::Deserialize<R>(ack.args.dump(), DataTrimType::Auto);
    return true;
}

}  // namespace

Engine::Promise<std::vector<Simple::MatchInfo>> QuindleLobbyClient::ListPublicMatches(int page) {
    using Result = std::vector<Simple::MatchInfo>;
    // Rejects only when no socket object exists. With a socket that is merely down, the emit is
    // dropped and the promise stays pending.
    if (!_connection) return Engine::Promise<Result>::Rejected("QuindleLobbyClient: Cannot emit from null client.");
    Engine::Promise<Result> result;
    // The callback shares the promise by copy and captures no `this`, so unlike the event
    // callbacks it needs no alive flag.
    EmitPlain("list_matches", SocketIOUtils::Serialize(ListMatchesRequest{page}),
              [result](const Engine::SocketIO::AckResult& ack) mutable {
                  try {
                      ListPublicMatchesResponse reply;
                      if (!DecodeAck(ack, reply)) return;
                      Result matches;
                      // An absent list counts as no matches, giving an empty result rather than a
                      // rejection.
                      for (const auto& m : reply.matches.value_or(std::vector<MatchInfoRecord>{}))
                          matches.push_back({m.id, m.name});
                      result.Resolve(std::move(matches));
                  } catch (...) {
                      result.Reject(std::current_exception());
                  }
              });
    return result;
}

Engine::Promise<std::vector<MatchPlayerData>> QuindleLobbyClient::JoinPublicMatch(const std::string& key) {
    using Result = std::vector<MatchPlayerData>;
    if (!_connection) return Engine::Promise<Result>::Rejected("QuindleLobbyClient: Cannot emit from null client.");
    Engine::Promise<Result> result;
    EmitPlain("join_public_match", SocketIOUtils::Serialize(JoinPublicMatchRequest{key}),
              [result](const Engine::SocketIO::AckResult& ack) mutable {
                  MatchCreatedResponse reply;
                  try {
                      if (!DecodeAck(ack, reply)) return;
                  } catch (...) {
                      result.Reject(std::current_exception());
                      return;
                  }
                  // Resolved whatever the status says, so a refused join can look like an empty
                  // player list. The promise is settled before the listeners are told, and they
                  // hear only of a success.
                  result.Resolve(reply.players.value_or(Result{}));
                  if (reply.IsSuccess()) {
                      const MatchCreatedData data = reply.ToMatchCreatedData();
                      Utils::ListenerUtils::ExecuteListener<IQuindleMatchCreatedHandler>(
                          [&](IQuindleMatchCreatedHandler& h) { h.OnQuindleMatchCreated(data); });
                  }
              });
    return result;
}

Engine::Promise<void> QuindleLobbyClient::LeavePublicMatch() {
    if (!_connection) return Engine::Promise<void>::Rejected("QuindleLobbyClient: Cannot emit from null client.");
    Engine::Promise<void> result;
    // The content of the acknowledgement is not read: its arrival alone counts as having left.
    EmitPlain("leave_public_match", "", [result](const Engine::SocketIO::AckResult& ack) mutable {
        if (ack.Ok()) result.Resolve();
    });
    return result;
}

Engine::Promise<MatchPlayerData> QuindleLobbyClient::RequestReadyState() {
    if (!_connection)
        return Engine::Promise<MatchPlayerData>::Rejected("QuindleLobbyClient: Cannot emit from null client.");
    Log::Info("Setting self as ready..");
    Engine::Promise<MatchPlayerData> result;
    EmitPlain("ready", "LALALA", [result](const Engine::SocketIO::AckResult& ack) mutable {
        SelfReadyResponse reply;
        try {
            if (!DecodeAck(ack, reply)) return;
        } catch (...) {
            result.Reject(std::current_exception());
            return;
        }
        // Only status 0 counts as ready; a reply with status 1, for example, rejects the promise.
        if (reply.status == 0)
            result.Resolve(reply.player);
        else
            result.Reject("Cannot ready!");
    });
    return result;
}

Engine::Promise<bool> QuindleLobbyClient::TryAbortMatchMake() {
    if (!_connection) return Engine::Promise<bool>::Rejected("QuindleLobbyClient: Cannot emit from null client.");
    Engine::Promise<bool> result;
    EmitPlain("abort_matchmake", "", [result](const Engine::SocketIO::AckResult& ack) mutable {
        AbortMatchMakeResponse reply;
        try {
            if (!DecodeAck(ack, reply)) return;
        } catch (...) {
            result.Reject(std::current_exception());
            return;
        }
        // The status is the result itself, so a negative answer resolves the promise instead of
        // rejecting it.
        result.Resolve(reply.status);
    });
    return result;
}

// Unlike the direct operations, this connects first when the client is disconnected, because
// SendRequest does so. The empty continuation drops the reply to give a promise without a value.
Engine::Promise<void> QuindleLobbyClient::MatchMake() {
    return SendRequest(std::make_shared<MatchMakeRequest>()).Then([](const MatchMakeResponse&) {});
}

Engine::Promise<std::vector<MatchPlayerData>> QuindleLobbyClient::CreatePublicMatch(const std::string& name,
                                                                                    const std::string& pass) {
    // The status is not examined here: a reply without players gives an empty list.
    return SendRequest(std::make_shared<CustomMatchCreateRequest>(name, pass))
        .Then([](const MatchCreatedResponse& r) { return r.players.value_or(std::vector<MatchPlayerData>{}); });
}

}  // namespace Harlo::Quindle::Lobby
