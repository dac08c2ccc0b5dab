#pragma once
// The characters' skins. Here: the dedicated server's half, loaded at its start-up: the bot
// skin chance and the skin catalogue grouped by lower-case character id. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"

namespace Ruvo::Account {

// One catalogue row.
struct RuvanSkinBackendData {
    std::string skin_id;
    std::string ruvan_id;  // any case
    int order_in_client = 0;
    std::string name;
    QUINDLE_FIELDS(RuvanSkinBackendData, skin_id, ruvan_id, order_in_client, name)
};

// The server settings row.
struct AuthorityRuvanSkinsData {
    float bot_skin_chance = 0;
    QUINDLE_FIELDS(AuthorityRuvanSkinsData, bot_skin_chance)
};

class RuvanSkinsManager {
public:
    static constexpr const char* DEFAULT_SKIN = "";
    static constexpr const char* AuthoritySettingsQuery = "from authority_ruvan_skins_data";
    static constexpr const char* CatalogueQuery = "from ruvan_skins";

    // Sends both queries at once over the server link with a fresh, empty catalogue; resolves
    // when both replies are in. An empty reply logs its error and leaves that half empty (bots
    // then wear the default look); a failed query or an error reply rejects, naming the query.
    // Also installs the bots' skin generator (AuthorityGenerateBotSkinId behind BotSkins).
    static Engine::Promise<void> LoadAuthorityData();

    // A bot's skin: the empty text (default look) when `chanceDraw` is above the bot skin chance
    // or the character (looked up by the id as given) has no listed skins, else its skin at
    // `pick` modulo their count.
    static std::string AuthorityGenerateBotSkinId(const std::string& ruvanId, float chanceDraw, uint32_t pick);

    static inline AuthorityRuvanSkinsData AuthoritySettings;
    static inline std::map<std::string, std::vector<std::string>> AuthoritySkinIdsByRuvanId;

    static void ResetForTesting();
};

}  // namespace Ruvo::Account
