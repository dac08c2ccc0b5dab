#pragma once
// The route by which the game data stores query the backend's tables: the query carrier's
// role-aware query (over the server link on the dedicated server, over the lobby on the
// client), answering the reply's items as JSON rows that each store reads into its records.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Promise.h"

namespace Ruvo::Data {

struct BackendTableReply {
    std::optional<std::vector<nlohmann::json>> items;
    int count = 0;
    std::optional<std::string> error;
};

// Which processes send a query: both roles, or only the client (the dedicated server then
// gets an empty reply without anything being sent).
enum class BackendFetch { ClientAndDedicatedServer = 0, ClientOnly = 1 };

class BackendTables {
public:
    using Route = std::function<Engine::Promise<BackendTableReply>(const std::string& query, BackendFetch fetch)>;

    // Sends the query text as it is.
    static Engine::Promise<BackendTableReply> Query(const std::string& query,
                                                    BackendFetch fetch = BackendFetch::ClientAndDedicatedServer);

    // Tests: answer queries another way (null restores the carrier).
    static void SetRouteForTesting(Route route) { TestRoute() = std::move(route); }

private:
    static Route& TestRoute() {
        static Route route;
        return route;
    }
    static Engine::Promise<BackendTableReply> CarrierQuery(const std::string& query, BackendFetch fetch);
};

}  // namespace Ruvo::Data
