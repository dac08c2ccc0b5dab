/*
 * Picks one of two query texts by process role, sends it and stores the first row of the reply in
 * a static slot shared by the whole process.
 */
#include "match/core/config/BotSettingsManager.h"

#include <stdexcept>
#include <string>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"

namespace Ruvo::Match::Bots {

namespace {
using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
}

// The query text is captured by copy, since the handler can run after this function has returned.
Engine::Promise<void> BotSettingsManager::LoadDifficultySettings() {
    const std::string query = ProcessRole::IsDedicatedServer() ? ServerQuery : LocalPlayQuery;
    return Helper::GQL<BotDifficultySettings>(query, Helper::FetchType::ClientAndDedicatedServer)
        .Then([query](const Helper::Response<BotDifficultySettings>& reply) {
            // An error reply has no rows to take: it fails the load like a failed query.
            if (reply.IsError()) throw std::runtime_error("Query \"" + query + "\" failed: " + *reply.error);
            // Assigned last, so a throw before this point leaves the old row untouched.
            DifficultySettings = reply.First();
            Engine::Log::Info("BotSettingsManager: bot difficulty settings loaded");
        });
}

}  // namespace Ruvo::Match::Bots
