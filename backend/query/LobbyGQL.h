#pragma once
// The lobby's reply to "gql": the lobby reply fields beside the query reply in `gql`, and the
// lobby route of a query.
#include <optional>
#include <string>

#include "backend/IQuindleLobbyClient.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/query/GQLResponse.h"

namespace Harlo::Quindle::Lobby::GQL {

template <class T>
struct LobbyGQLResponse : BaseQuindleLobbyResponse {
    std::optional<::Harlo::Quindle::GQL::GQLResponse<T>> gql;
    QUINDLE_FIELDS_DERIVED(LobbyGQLResponse, BaseQuindleLobbyResponse, gql)
};

// Runs `query` as the lobby request "gql" and resolves with its `gql` member as it came (the
// status is not looked at; an absent `gql` gives an empty reply); rejects with the request's
// error or the decoding error.
template <class T>
Engine::Promise<::Harlo::Quindle::GQL::GQLResponse<T>> LobbyGQL(IQuindleLobbyClient& lobby, const std::string& query) {
    return lobby.GQLReply(query).Then([](const nlohmann::json& reply) {
        const auto decoded = Utils::JsonRecord::FromJson<LobbyGQLResponse<T>>(reply, Utils::JsonMode::Socket);
        return decoded.gql.value_or(::Harlo::Quindle::GQL::GQLResponse<T>{});
    });
}

}  // namespace Harlo::Quindle::Lobby::GQL
