/*
 * Sends a table query through the test route if one is set, otherwise through the query carrier,
 * and gives the stores a reply in their own form.
 */
#include "match/core/data/BackendTables.h"

#include "backend/query/GQLModelsHelper.h"

namespace Ruvo::Data {

Engine::Promise<BackendTableReply> BackendTables::Query(const std::string& query, BackendFetch fetch) {
    // An empty std::function tests as false, which is how a null route restores the carrier.
    if (TestRoute()) return TestRoute()(query, fetch);
    return CarrierQuery(query, fetch);
}

Engine::Promise<BackendTableReply> BackendTables::CarrierQuery(const std::string& query, BackendFetch fetch) {
    using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
    // Rows stay JSON here: each store reads them into its own records by their exact keys.
    const auto fetchType =
        fetch == BackendFetch::ClientOnly ? Helper::FetchType::ClientOnly : Helper::FetchType::ClientAndDedicatedServer;
    // An error inside the response is copied, not turned into a rejection, so callers must check
    // reply.error too.
    return Helper::GQL<nlohmann::json>(query, fetchType).Then([](const Helper::Response<nlohmann::json>& response) {
        BackendTableReply reply;
        reply.items = response.items;
        reply.count = response.count;
        reply.error = response.error;
        return reply;
    });
}

}  // namespace Ruvo::Data
