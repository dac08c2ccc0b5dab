#pragma once
// The role-aware query: over the server link on the dedicated server, over the lobby on the
// client, or answered at once (an empty reply for a fetch the role does not make, or the rows
// given for local play).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/Quindle.h"
#include "backend/query/GQLQueryText.h"
#include "backend/query/GQLResponse.h"
#include "backend/query/LobbyGQL.h"
#include "backend/serverlink/QuindleServerLink.h"

namespace Ruvo::InMatch::Managers {

class GQLModelsHelper {
public:
    enum class FetchType { ClientAndDedicatedServer = 0, ClientOnly = 1, DedicatedServerOnly = 2 };

    template <class T>
    using Response = Harlo::Quindle::GQL::GQLResponse<T>;

    // The process's role; the bootstrap hands it over once it has chosen (a client until then).
    static inline std::function<bool()> IsDedicatedServer = [] { return false; };

    template <class T>
    static Engine::Promise<Response<T>> GQL(const std::string& gql, FetchType fetchType,
                                            std::optional<std::vector<T>> serverDebugData = std::nullopt) {
        using Harlo::Quindle::Quindle;
        if (IsDedicatedServer && IsDedicatedServer()) {
            if (fetchType == FetchType::ClientOnly) return Engine::Promise<Response<T>>::Resolved(Empty<T>());
            auto* link = Quindle::ServerLink();
            if (!link) return Engine::Promise<Response<T>>::Rejected("Quindle ServerLink not initialized");
            if (serverDebugData) {
                Response<T> rows;
                rows.count = static_cast<int32_t>(serverDebugData->size());
                rows.items = std::move(*serverDebugData);
                return Engine::Promise<Response<T>>::Resolved(std::move(rows));
            }
            return link->GQL<T>(gql);
        }
        if (fetchType == FetchType::DedicatedServerOnly) return Engine::Promise<Response<T>>::Resolved(Empty<T>());
        auto* lobby = Quindle::Lobby();
        if (!lobby) return Engine::Promise<Response<T>>::Rejected("Quindle Lobby not initialized");
        return Harlo::Quindle::Lobby::GQL::LobbyGQL<T>(*lobby, gql);
    }

    // "from <table> where <column> == <value>" for a value from outside (a tournament id):
    // anything but letters, digits, "-" and "_" sends nothing and rejects.
    template <class T>
    static Engine::Promise<Response<T>> GQLWhereEquals(const std::string& table, const std::string& column,
                                                       const std::string& value, FetchType fetchType) {
        const auto text = Harlo::Quindle::GQL::GQLQueryText::WhereEquals(table, column, value);
        if (!text) return Engine::Promise<Response<T>>::Rejected(Harlo::Quindle::GQL::GQLQueryText::InvalidValueMessage);
        return GQL<T>(*text, fetchType);
    }

private:
    template <class T>
    static Response<T> Empty() {
        Response<T> r;
        r.items = std::vector<T>{};
        return r;
    }
};

}  // namespace Ruvo::InMatch::Managers
