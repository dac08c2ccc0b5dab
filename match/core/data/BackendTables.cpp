#include "match/core/data/BackendTables.h"

namespace Ruvo::Data {

Engine::Promise<BackendTableReply> BackendTables::Query(const std::string& query, BackendFetch fetch) {
    if (TestRoute()) return TestRoute()(query, fetch);
    return CarrierQuery(query, fetch);
}

Engine::Promise<BackendTableReply> BackendTables::CarrierQuery(const std::string& query, BackendFetch /*fetch*/) {
    return Engine::Promise<BackendTableReply>::Rejected("The query carrier is not available for \"" + query + "\"");
}

}  // namespace Ruvo::Data
