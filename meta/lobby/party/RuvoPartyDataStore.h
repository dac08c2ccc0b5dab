#pragma once
// What party members know of each other beyond the backend party (QuindlePartyStore): each
// member's character, skin and ready flag, and the match type the leader announced. Filled by
// the party messages; an entry is made by a member's first character message (or the own ready
// change) and removed only by ClearPartyMemeber, so it may outlive the member's stay in the
// backend party. Client only, main thread only; emptied with the runtime.
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/party/PartyMemberData.h"
#include "engine/core/CallbackList.h"

namespace Ruvo::Lobby::Party {

struct RuvoPartyMemberData {
    std::optional<std::string> RuvanId;
    // Empty text when the member shows the character without a skin.
    std::optional<std::string> SkinId;
    bool IsReady = false;
};

class RuvoPartyDataStore {
public:
    static inline Engine::CallbackList<const std::string&> PartyMemberRuvanUpdated;
    static inline Engine::CallbackList<> MatchTypeIdUpdated;
    static inline Engine::CallbackList<> LeaderStartedMatch;
    static inline Engine::CallbackList<bool> LocalPlayerReadyChanged;

    // The own backend-session public id answers the current character (skin-or-character);
    // another member's stored value, or none when not stored.
    static std::optional<std::string> TryGetMemberRuvanId(const std::string& memberId);
    static std::optional<std::string> TryGetMemberSkinId(const std::string& memberId);
    // One element per stored id in the order first stored: the backend party's record of that
    // member, or an empty record when it is no longer a member.
    static std::vector<Harlo::Quindle::Lobby::PartyMemberData> GetPartyMemberDatas();
    static bool IsReady(const std::string& publicId);
    // No stored entry is at once not ready, not the leader and a member of the backend party.
    static bool IsEveryoneNotLeaderReady();
    static bool IsEveryoneIncludingLeaderReady();
    static int ReadyPlayerCountWithLeader();
    static int ReadyPlayerCountWithoutLeader();
    static int TotalPlayerCount();
    static const std::optional<std::string>& MatchTypeId();
    static void SetMatchTypeId(std::optional<std::string> id);
    // The ids in the order first stored.
    static std::vector<std::string> StoredIds();

    // `skinOrRuvanId` from another player is data: a character the game does not know is
    // logged and changes nothing.
    static void UpdateMemberRuvan(const std::string& memberId, const std::string& skinOrRuvanId);
    static void SetMemberReady(const std::string& memberId, bool isReady);
    static void ClearReadyState();
    static void ClearPartyMemeber(const std::string& publicId);
    // A match type the game does not know is logged and changes nothing.
    static void UpdateMatchType(const std::string& matchTypeId);
    static void MatchStartedByLeader();

    // The own backend-session public id (empty before a login).
    static std::string OwnSessionPublicId();
    static void ResetForNewRuntime();
};

}  // namespace Ruvo::Lobby::Party
