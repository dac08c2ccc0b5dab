#include <string>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "match/bots/AuthorityPairingSkillSettings.h"
#include "match/bots/BotSettingsManager.h"

namespace Ruvo::Match::Bots {

namespace {
using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
}

Engine::Promise<void> BotSettingsManager::LoadDifficultySettings() {
    const std::string query = ProcessRole::IsDedicatedServer() ? ServerQuery : LocalPlayQuery;
    return Helper::GQL<BotDifficultySettings>(query, Helper::FetchType::ClientAndDedicatedServer)
        .Then([query](const Helper::Response<BotDifficultySettings>& reply) {
            // An error reply has no rows to take: it fails the load like a failed query.
            if (reply.IsError()) throw std::runtime_error("Query \"" + query + "\" failed: " + *reply.error);
            DifficultySettings = reply.First();
            Engine::Log::Info("BotSettingsManager: bot difficulty settings loaded");
        });
}

Engine::Promise<void> AuthorityPairingSkillSettings::LoadSettings() {
    return Helper::GQL<PairingSkillSettings>(Query, Helper::FetchType::DedicatedServerOnly)
        .Then([](const Helper::Response<PairingSkillSettings>& reply) {
            if (reply.IsError()) Engine::Log::Error(std::string("Query \"") + Query + "\" failed: " + *reply.error);
            if (reply.IsError() || reply.count == 0 || !reply.items || reply.items->empty())
                throw std::runtime_error(LoadFailedMessage);
            MaxSkillPoints = reply.First().max_skill_points;
        });
}

}  // namespace Ruvo::Match::Bots
