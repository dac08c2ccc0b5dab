/*
 * Loads the pairing skill row from the backend and stores its top skill points in a static value
 * that outlives the request.
 */
#include <string>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "match/bots/AuthorityPairingSkillSettings.h"

namespace Ruvo::Match::Bots {

namespace {
using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
}

Engine::Promise<void> AuthorityPairingSkillSettings::LoadSettings() {
    return Helper::GQL<PairingSkillSettings>(Query, Helper::FetchType::DedicatedServerOnly)
        .Then([](const Helper::Response<PairingSkillSettings>& reply) {
            if (reply.IsError()) Engine::Log::Error(std::string("Query \"") + Query + "\" failed: " + *reply.error);
            if (reply.IsError() || reply.count == 0 || !reply.items || reply.items->empty())
                throw std::runtime_error(LoadFailedMessage);
            // Reached with at least one row present; a failed or empty reply throws above and
            // leaves the former value in place.
            MaxSkillPoints = reply.First().max_skill_points;
        });
}

}  // namespace Ruvo::Match::Bots
