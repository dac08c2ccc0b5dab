#pragma once
// Queries on a socket.io socket by a plain acknowledged emit "gql" {q} (the server link's
// route): no queue, no time-out, no retry; the promise stays pending until the backend
// acknowledges, then resolves with the decoded reply or rejects with the decoding error.
#include <memory>
#include <string>

#include "backend/codec/SocketIOUtils.h"
#include "backend/query/GQLResponse.h"
#include "engine/core/Log.h"
#include "engine/core/Promise.h"
#include "engine/core/Time.h"
#include "engine/socketio/Socket.h"

namespace Harlo::Quindle::GQL {

class GQLHelper {
public:
    template <class T>
    static Engine::Promise<GQLResponse<T>> GQL(const std::shared_ptr<Engine::SocketIO::Socket>& connection,
                                               const std::string& query) {
        Engine::Log::Info(Engine::Time::LocalNowString() + " : Quindle GQL: " + query);
        Engine::Promise<GQLResponse<T>> result;
        if (!connection) {
            result.Reject("Quindle GQL: no connection");
            return result;
        }
        connection->Emit("gql", {Utils::SocketIOUtils::Serialize(GQLRequest{query})},
                         [result](const Engine::SocketIO::AckResult& ack) {
                             Settle(result, ack);
                         });
        return result;
    }

    // Settles `result` from an acknowledgement of a query.
    template <class T>
    static void Settle(Engine::Promise<GQLResponse<T>> result, const Engine::SocketIO::AckResult& ack) {
        if (!ack.Ok()) {
            // Our client reports a dropped connection or a refusal; the reply can never come.
            result.Reject(std::string("Quindle GQL: no reply (") + Engine::SocketIO::AckStatusText(ack.status) + ")");
            return;
        }
        try {
            result.Resolve(Utils::SocketIOUtils::Deserialize<GQLResponse<T>>(ack.args.dump(), Utils::DataTrimType::Auto));
        } catch (...) {
            result.Reject(std::current_exception());
        }
    }
};

}  // namespace Harlo::Quindle::GQL
