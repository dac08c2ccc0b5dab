#pragma once
// The backend's tables answered from the dev backend's table files, for matches composed in a
// test or benchmark process.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/core/data/BackendTables.h"

namespace Ruvo::Testing {

// The backend's tables from the dev backend's files ("from <table>", filters ignored).
inline void BackendTablesFromFiles() {
    Ruvo::Data::BackendTables::SetRouteForTesting([](const std::string& query, Ruvo::Data::BackendFetch) {
        std::string table = query.substr(5);
        table = table.substr(0, table.find(' '));
        Ruvo::Data::BackendTableReply reply;
        for (const char* dir : {"/devbackend/fixtures/tables/", "/devbackend/tables/"}) {
            std::ifstream in(std::string(RUVO_SOURCE_DIR) + dir + table + ".json");
            if (!in) continue;
            const auto rows = nlohmann::json::parse(in);
            reply.items = rows.get<std::vector<nlohmann::json>>();
            reply.count = static_cast<int>(rows.size());
            break;
        }
        return Engine::Promise<Ruvo::Data::BackendTableReply>::Resolved(reply);
    });
}

}  // namespace Ruvo::Testing
