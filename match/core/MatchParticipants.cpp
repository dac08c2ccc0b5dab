// The participants of the match as the score screen shows them after it.
#include "contracts/account/IRuvanSkinsManager.h"
#include "contracts/players/IPlayer.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/players/PlayerEntitiesManager.h"

namespace Ruvo::Match {

// Without a current manager or its entities manager the list stays empty, and it is stored all the
// same, so the score screen does not go on showing the previous match's players.
void MatchUtils::SaveDataOfMatchParticipantsForScoreScreenDisplay() {
    std::vector<LastMatchParticipantData> participants;
    MatchManager* manager = MatchManager::Current();
    auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
    const IRuvanSkinsManager* skins = IRuvanSkinsManager::Instance();
    if (entities) {
        // Can be null. Null players are skipped below, so then no entry is marked as the local
        // one.
        const IPlayer* local = entities->LocalPlayer();
        for (IPlayer* player : entities->Players()) {
            if (!player || player->IsNPC()) continue;
            // The order follows the fields of LastMatchParticipantData. Without a skins manager
            // the skin id is an empty string.
            participants.push_back({player == local, player->PlayerName(), player->RuvanId(), player->TeamId(),
                                    skins ? skins->GetMatchSkinIdByPlayerId(player->Id()) : std::string()});
        }
    }
    MatchService::LastMatchParticipantDatas = std::move(participants);
}

}  // namespace Ruvo::Match
