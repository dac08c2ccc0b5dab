#pragma once
// The dedicated match server's own socket.io connection to the backend: "auth" {id} on each
// connect (any acknowledgement counts), the match configuration from "initialize_game", status
// lines, "available", "game_ready", "match_results", and named calls and queries. The link
// itself has no queue, time-outs, re-authentication or reconnection of its own.
//
// One exception, so that a match's results are never lost: once the link has authenticated,
// any drop of it (the backend's disconnect, a closed transport, a backend that went away and
// listens again) makes the link reconnect its socket (every ReconnectIntervalSeconds of real
// time) and send "auth" again. Whatever is sent while it is down (results, calls, status
// lines) is kept and goes out, in order and exactly once, when the backend has acknowledged
// the identifier again. WhenResultsDelivered(window) tells whether kept results went within a
// window; when they did not, an error naming the match's id is logged and they are given up.
// The wire stays as it is: "match_results" is not acknowledged.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "backend/codec/SocketIOUtils.h"
#include "backend/query/GQLHelper.h"
#include "backend/serverlink/ServerLinkMessages.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/socketio/Options.h"
#include "engine/socketio/Socket.h"
#include "foundation/korvel/util/Event.h"

namespace Harlo::Quindle::ServerLink {

class QuindleServerLink : public Engine::Component {
public:
    struct AuthData {
        std::string id;
        QUINDLE_FIELDS(AuthData, id)
    };
    struct InitializeRequest {
        std::optional<std::string> config;  // the match configuration, itself a JSON text
        QUINDLE_FIELDS(InitializeRequest, config)
    };

    static constexpr double ReconnectIntervalSeconds = 1.0;
    // The environment variable that may carry the link's identifier instead of the command
    // line (which every user of the machine can read).
    static constexpr const char* ServerIdEnvironmentVariable = "RUVO_SERVERLINK_ID";

    Korvel::Util::Event<> Connected;
    Korvel::Util::Event<std::string> InitializeGameRequested;

    // Settings of the link's socket.io manager (reconnection is always off).
    Engine::SocketIO::ManagerOptions SocketOptions;

    // A new persistent object "QuindleServerLink" with the component.
    static QuindleServerLink* CreateNew();
    // The identifier from the command line, else from RUVO_SERVERLINK_ID, else "".
    static std::string ServerIdFromCommandLineOrEnvironment(const std::string& fromCommandLine);

    const std::string& ServerId() const { return _serverId; }
    void SetServerId(std::string id) { _serverId = std::move(id); }

    // Opens the socket (no namespace added, no automatic reconnection); resolves on the first
    // "auth" acknowledgement.
    Engine::Promise<void> Connect(const std::string& url, const std::string& serverId);
    // Authenticated, with a socket that reports itself connected.
    bool IsConnected() const;

    void SetStatusLine(const std::string& statusLine);
    void NotifyServerAvailable();
    void NotifyReadyForConnections();

    // Sends "match_results" with the record's JSON; while the link is down the results are
    // kept (see the class comment). `matchId` names the match in the log.
    template <class T>
    void SubmitMatchResults(const T& data, const std::string& matchId = {}) {
        SubmitMatchResultsPayload(Utils::SocketIOUtils::Serialize(data), matchId);
    }
    // Resolves once no results wait for delivery (at once when none do): kept results count as
    // delivered a frame after they went out, once the backend has acknowledged the kept calls
    // after them. When some still wait
    // `windowSeconds` of real time from now, logs the error naming their match, gives up what
    // waits (kept calls fail) and rejects.
    Engine::Promise<void> WhenResultsDelivered(double windowSeconds);
    // Messages kept while the link is down, and how many of them are match results.
    size_t PendingDeliveries() const { return _pending.size(); }
    size_t PendingResults() const { return _pendingResults; }

    // "call" {ep, body}: no body is null, a text goes as it is (it is JSON already), any other
    // value as its JSON text. Resolves with the reply decoded into T.
    template <class T, class B = std::nullptr_t>
    Engine::Promise<T> Call(const std::string& epName, const B& body = nullptr);

    // "gql" {q} on the link's socket.
    template <class T>
    Engine::Promise<::Harlo::Quindle::GQL::GQLResponse<T>> GQL(const std::string& query) {
        return ::Harlo::Quindle::GQL::GQLHelper::GQL<T>(_connection, query);
    }

    const std::shared_ptr<Engine::SocketIO::Socket>& Connection() const { return _connection; }

    void Update() override;
    void OnDestroy() override;

private:
    struct Outgoing {
        std::string event;
        std::string payload;
        Engine::SocketIO::AckCallback ack;  // empty: no acknowledgement
    };

    void Authenticate();
    void OnAuthenticated();
    void OnInitializeGame(const std::string& data);
    void SubmitMatchResultsPayload(const std::string& payload, const std::string& matchId);
    void SendCall(const std::string& epName, std::optional<std::string> body,
                  std::function<void(const Engine::SocketIO::AckResult&)> onReply);
    void Send(Outgoing message);
    // Authenticated on the socket's current connection.
    bool Up() const;
    void Flush();
    void ConfirmDelivery();
    void GiveUpDelivery(const std::string& why);
    void Reconnect(double now);

    std::shared_ptr<Engine::SocketIO::Socket> _connection;
    std::string _serverId;
    bool _isAuthenticated = false;
    // This connection of the socket was acknowledged (cleared at each drop).
    bool _authenticatedNow = false;
    Engine::Promise<void> _connectPromise;

    std::deque<Outgoing> _pending;
    size_t _pendingResults = 0;
    std::string _pendingMatchId;
    std::optional<double> _deliveryDeadline;
    double _nextReconnect = 0.0;
    int _reconnectAttempts = 0;
    // Kept results were sent: waiting for a written frame and the acknowledgements of the
    // kept messages that ask for one.
    bool _confirming = false;
    int _framesSinceFlush = 0;
    size_t _unconfirmed = 0;
    bool _unconfirmedFailed = false;
    std::optional<Engine::Promise<void>> _delivered;
    // Handlers on the socket check this, since the socket may outlive the component.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// ---- templates ----

template <class T, class B>
Engine::Promise<T> QuindleServerLink::Call(const std::string& epName, const B& body) {
    std::optional<std::string> text;
    if constexpr (std::is_same_v<B, std::nullptr_t>) {
    } else if constexpr (std::is_convertible_v<const B&, std::string_view>) {
        text = std::string(std::string_view(body));
    } else if constexpr (std::is_same_v<B, nlohmann::json>) {
        text = body.dump();
    } else {
        text = Utils::JsonRecord::ToText(body, Utils::JsonMode::Socket);
    }
    Engine::Promise<T> result;
    SendCall(epName, std::move(text), [result, epName](const Engine::SocketIO::AckResult& ack) mutable {
        if (!ack.Ok()) {
            result.Reject(std::string("Quindle: ServerLink: Call ") + epName + ": no reply (" +
                          Engine::SocketIO::AckStatusText(ack.status) + ")");
            return;
        }
        try {
            result.Resolve(Utils::SocketIOUtils::Deserialize<T>(ack.args.dump(), Utils::DataTrimType::Auto));
        } catch (...) {
            result.Reject(std::current_exception());
        }
    });
    return result;
}

}  // namespace Harlo::Quindle::ServerLink
