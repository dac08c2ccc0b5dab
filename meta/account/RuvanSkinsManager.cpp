#include "meta/account/RuvanSkinsManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "backend/query/GQLModelsHelper.h"
#include "contracts/account/BotSkins.h"
#include "engine/core/Log.h"

namespace Ruvo::Account {

namespace {

using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

template <class T>
void ThrowOnError(const std::string& query, const Helper::Response<T>& reply) {
    if (reply.IsError()) throw std::runtime_error("Query \"" + query + "\" failed: " + *reply.error);
}

}  // namespace

std::string RuvanSkinsManager::AuthorityGenerateBotSkinId(const std::string& ruvanId, float chanceDraw, uint32_t pick) {
    if (AuthoritySettings.bot_skin_chance < chanceDraw) return DEFAULT_SKIN;
    const auto skins = AuthoritySkinIdsByRuvanId.find(ruvanId);
    if (skins == AuthoritySkinIdsByRuvanId.end() || skins->second.empty()) return DEFAULT_SKIN;
    return skins->second[pick % skins->second.size()];
}

Engine::Promise<void> RuvanSkinsManager::LoadAuthorityData() {
    AuthoritySkinIdsByRuvanId.clear();
    BotSkins::Install(&RuvanSkinsManager::AuthorityGenerateBotSkinId);
    auto settings = Helper::GQL<AuthorityRuvanSkinsData>(AuthoritySettingsQuery, Helper::FetchType::DedicatedServerOnly)
                        .Then([](const Helper::Response<AuthorityRuvanSkinsData>& reply) {
                            ThrowOnError(AuthoritySettingsQuery, reply);
                            // An empty reply is logged and does not hold the server's start-up:
                            // the settings keep their defaults.
                            if (reply.count <= 0 || !reply.items || reply.items->empty()) {
                                Engine::Log::Error("Could not get authority ruvan skins settings");
                                return;
                            }
                            AuthoritySettings = reply.First();
                        });
    auto catalogue = Helper::GQL<RuvanSkinBackendData>(CatalogueQuery, Helper::FetchType::DedicatedServerOnly)
                         .Then([](const Helper::Response<RuvanSkinBackendData>& reply) {
                             ThrowOnError(CatalogueQuery, reply);
                             if (reply.count <= 0 || !reply.items) {
                                 Engine::Log::Error("Could not get ruvan skins data");
                                 return;
                             }
                             for (const RuvanSkinBackendData& row : *reply.items)
                                 AuthoritySkinIdsByRuvanId[Lower(row.ruvan_id)].push_back(row.skin_id);
                         });
    return Engine::All(std::vector<Engine::Promise<void>>{settings, catalogue});
}

void RuvanSkinsManager::ResetForTesting() {
    AuthoritySettings = AuthorityRuvanSkinsData{};
    AuthoritySkinIdsByRuvanId.clear();
}

}  // namespace Ruvo::Account
