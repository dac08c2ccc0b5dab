// The daily arena skins' query over the backend's role-aware query carrier: the server link
// on the dedicated server, the lobby on the client.
#include "backend/query/GQLModelsHelper.h"
#include "match/arena/MatchArenaSkinUtils.h"
#include "match/composition/MatchComposition.h"

namespace Ruvo::Match {

void MatchComposition::InstallArenaSkinQuery() {
    using Ruvo::InMatch::Managers::GQLModelsHelper;
    Ruvo::Infrastructure::Utils::MatchArenaSkinUtils::SendQuery = [](const std::string& text) {
        // The text goes as the skin utilities give it: the table's name alone asks for its rows.
        return GQLModelsHelper::GQL<nlohmann::json>(text, GQLModelsHelper::FetchType::ClientAndDedicatedServer)
            .Then([](const GQLModelsHelper::Response<nlohmann::json>& reply) {
                if (reply.IsError()) throw std::runtime_error("Arena skins query failed: " + *reply.error);
                return reply.items ? nlohmann::json(*reply.items) : nlohmann::json::array();
            });
    };
}

}  // namespace Ruvo::Match
