/*
 * Keeps a client-side table of party members, held as a map by id plus a list of ids in the order
 * first stored, and the announced match type. UpdateMemberRuvan and UpdateMatchType check their
 * input against the game data before they store it and then raise a callback list. Queries read
 * the table and ask QuindlePartyStore who leads and who still belongs to the party. Single ids
 * enter through Store and leave through ClearPartyMemeber, which keep map and list in step; the
 * readiness queries rely on that.
 */
#include "meta/lobby/party/RuvoPartyDataStore.h"

#include <algorithm>
#include <map>

#include "backend/Quindle.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/AccountManager.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Lobby::Party {
namespace {

using Harlo::Quindle::Lobby::PartyMemberData;
using Harlo::Quindle::Lobby::QuindlePartyStore;

struct State {
    std::vector<std::string> order;
    std::map<std::string, RuvoPartyMemberData> members;
    std::optional<std::string> matchTypeId;
};

// Built on first use, so code running during static initialization can reach it whatever the order
// of the source files.
State& RuvoPartyDataStoreStatics() {
    static State state;
    return state;
}

RuvoPartyMemberData* Find(const std::string& id) {
    auto it = RuvoPartyDataStoreStatics().members.find(id);
    return it == RuvoPartyDataStoreStatics().members.end() ? nullptr : &it->second;
}

// Returns the existing entry untouched or adds a default one; the id goes into the order list only
// when the map entry is new, so no id is listed twice.
RuvoPartyMemberData& Store(const std::string& id) {
    auto [it, added] = RuvoPartyDataStoreStatics().members.try_emplace(id);
    if (added) RuvoPartyDataStoreStatics().order.push_back(id);
    return it->second;
}

std::string LeaderId() { return QuindlePartyStore::PartyLeaderId().value_or(""); }

// The account's own public id (the session's until an account is shown).
std::string OwnAccountPublicId() {
    // The account's id counts only once the manager is initialized and the id is not empty; until
    // then the session's id stands in.
    if (auto* manager = Account::AccountManager::Current(); manager && manager->IsInitialized()) {
        std::string id = manager->Account().PublicId;
        if (!id.empty()) return id;
    }
    return RuvoPartyDataStore::OwnSessionPublicId();
}

bool IsKnownRuvan(const std::string& ruvanId) {
    auto* data = Data::GameData::Instance();
    // Without game data no character is known, so UpdateMemberRuvan drops messages that arrive
    // before it exists.
    if (!data || ruvanId.empty()) return false;
    for (const auto& r : data->Ruvans())
        if (r && r->RuvanId() == ruvanId) return true;
    return false;
}

std::string JoinedIds() {
    std::string out;
    for (const auto& id : RuvoPartyDataStoreStatics().order) out += (out.empty() ? "" : ", ") + id;
    return out;
}

// The constant exists for its initializer, which registers the reset handler during static
// initialization.
[[maybe_unused]] const bool g_resetRegisteredRuvoPartyDataStore = [] {
    Engine::Runtime::AddResetHandler("Party data store", [] { RuvoPartyDataStore::ResetForNewRuntime(); });
    return true;
}();

}  // namespace

std::string RuvoPartyDataStore::OwnSessionPublicId() {
    auto* client = Harlo::Quindle::Quindle::Client();
    return client ? client->Session().PublicId.value_or("") : std::string();
}

std::optional<std::string> RuvoPartyDataStore::TryGetMemberRuvanId(const std::string& memberId) {
    // The empty check matters before a login: the session id is empty then too, and an empty
    // memberId would otherwise be taken for the own player.
    if (!memberId.empty() && memberId == OwnSessionPublicId()) return ::PlayerData::CurrentRuvanId();
    const auto* m = Find(memberId);
    return m ? m->RuvanId : std::nullopt;
}

std::optional<std::string> RuvoPartyDataStore::TryGetMemberSkinId(const std::string& memberId) {
    if (!memberId.empty() && memberId == OwnSessionPublicId()) return ::PlayerData::CurrentRuvanSkinOrRuvanId();
    const auto* m = Find(memberId);
    // None means no entry, or an entry made by SetMemberReady before any character arrived; an
    // empty text means a character without a skin.
    return m ? m->SkinId : std::nullopt;
}

std::vector<PartyMemberData> RuvoPartyDataStore::GetPartyMemberDatas() {
    std::vector<PartyMemberData> out;
    for (const auto& id : RuvoPartyDataStoreStatics().order) {
        PartyMemberData data;
        // The result is not checked because a record must be added either way: element i then
        // belongs to element i of StoredIds.
        QuindlePartyStore::TryGetMemberData(id, data);
        out.push_back(std::move(data));
    }
    return out;
}

bool RuvoPartyDataStore::IsReady(const std::string& publicId) {
    const auto* m = Find(publicId);
    return m && m->IsReady;
}

bool RuvoPartyDataStore::IsEveryoneNotLeaderReady() {
    const std::string leader = LeaderId();
    // An empty table gives true. For example, with leader A not ready, B ready and C not ready,
    // the answer is false while C is in the backend party and true once C has left it, even if C's
    // entry remains.
    return std::none_of(RuvoPartyDataStoreStatics().order.begin(), RuvoPartyDataStoreStatics().order.end(), [&](const std::string& id) {
        return !RuvoPartyDataStoreStatics().members[id].IsReady && id != leader && QuindlePartyStore::IsMemberInParty(id);
    });
}

// The leader needs a stored entry here: IsReady is false for an id that is not in the table.
bool RuvoPartyDataStore::IsEveryoneIncludingLeaderReady() { return IsEveryoneNotLeaderReady() && IsReady(LeaderId()); }

int RuvoPartyDataStore::ReadyPlayerCountWithLeader() {
    return static_cast<int>(std::count_if(RuvoPartyDataStoreStatics().members.begin(), RuvoPartyDataStoreStatics().members.end(),
                                          [](const auto& entry) { return entry.second.IsReady; }));
}

// The leader's entry counts whatever its flag says. With leader A not ready, B ready and C not
// ready this gives 2, where ReadyPlayerCountWithLeader gives 1.
int RuvoPartyDataStore::ReadyPlayerCountWithoutLeader() {
    const std::string leader = LeaderId();
    return static_cast<int>(std::count_if(RuvoPartyDataStoreStatics().members.begin(), RuvoPartyDataStoreStatics().members.end(), [&](const auto& entry) {
        return entry.second.IsReady || entry.first == leader;
    }));
}

int RuvoPartyDataStore::TotalPlayerCount() { return static_cast<int>(RuvoPartyDataStoreStatics().members.size()); }

const std::optional<std::string>& RuvoPartyDataStore::MatchTypeId() { return RuvoPartyDataStoreStatics().matchTypeId; }
// Writes the value as given, without the game data check and the MatchTypeIdUpdated callback of
// UpdateMatchType.
void RuvoPartyDataStore::SetMatchTypeId(std::optional<std::string> id) { RuvoPartyDataStoreStatics().matchTypeId = std::move(id); }
std::vector<std::string> RuvoPartyDataStore::StoredIds() { return RuvoPartyDataStoreStatics().order; }

void RuvoPartyDataStore::UpdateMemberRuvan(const std::string& memberId, const std::string& skinOrRuvanId) {
    const std::string ruvanId = Account::RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId(skinOrRuvanId);
    // Checked before Store, so an unknown character neither creates an entry nor overwrites the
    // character stored earlier.
    if (!IsKnownRuvan(ruvanId)) {
        Engine::Log::Warning("RuvoPartyDataStore: unknown character \"" + skinOrRuvanId + "\" from party member " +
                             memberId + ", not shown");
        return;
    }
    RuvoPartyMemberData& m = Store(memberId);
    m.RuvanId = ruvanId;
    m.SkinId = Account::RuvanSkinsManager::GetSkinIdFromSkinOrRuvanId(skinOrRuvanId);
    PartyMemberRuvanUpdated.InvokeGuarded("RuvoPartyDataStore.PartyMemberRuvanUpdated", memberId);
}

void RuvoPartyDataStore::SetMemberReady(const std::string& memberId, bool isReady) {
    if (!Find(memberId)) {
        // Only the own player may get an entry from a ready change; any other id must already have
        // one from UpdateMemberRuvan.
        if (memberId.empty() || memberId != OwnAccountPublicId()) {
            Engine::Log::Error("Could not find party member data for " + memberId + ", registered members are " +
                               JoinedIds());
            return;
        }
        Store(memberId);
    }
    // Runs before the flag is written, so a listener that calls IsReady still reads the old value.
    LocalPlayerReadyChanged.InvokeGuarded("RuvoPartyDataStore.LocalPlayerReadyChanged", isReady);
    // Looked up again because a listener may have removed the entry in the meantime.
    if (auto* m = Find(memberId)) m->IsReady = isReady;
    PartyMemberRuvanUpdated.InvokeGuarded("RuvoPartyDataStore.PartyMemberRuvanUpdated", memberId);
}

void RuvoPartyDataStore::ClearReadyState() {
    // StoredIds returns a copy, so listeners may add or remove entries without breaking this loop.
    for (const std::string& id : StoredIds()) {
        LocalPlayerReadyChanged.InvokeGuarded("RuvoPartyDataStore.LocalPlayerReadyChanged", false);
        if (auto* m = Find(id)) m->IsReady = false;
    }
}

void RuvoPartyDataStore::ClearPartyMemeber(const std::string& publicId) {
    if (!Find(publicId)) {
        Engine::Log::Warning("RuvoPartyDataStore: Cannot clear party member data, no such member: " + publicId);
        return;
    }
    RuvoPartyDataStoreStatics().members.erase(publicId);
    RuvoPartyDataStoreStatics().order.erase(std::remove(RuvoPartyDataStoreStatics().order.begin(), RuvoPartyDataStoreStatics().order.end(), publicId), RuvoPartyDataStoreStatics().order.end());
}

void RuvoPartyDataStore::UpdateMatchType(const std::string& matchTypeId) {
    auto* data = Data::GameData::Instance();
    if (!data || !data->FindMatchType(matchTypeId)) {
        Engine::Log::Warning("RuvoPartyDataStore: unknown match type \"" + matchTypeId + "\" from the party, ignored");
        return;
    }
    // The match context and the stored id are both set before the callback, so listeners of
    // MatchTypeIdUpdated read the new type from either.
    Infrastructure::Services::MatchContext::SetLobbySelectedMatchType(matchTypeId);
    RuvoPartyDataStoreStatics().matchTypeId = matchTypeId;
    MatchTypeIdUpdated.InvokeGuarded("RuvoPartyDataStore.MatchTypeIdUpdated");
}

void RuvoPartyDataStore::MatchStartedByLeader() { LeaderStartedMatch.InvokeGuarded("RuvoPartyDataStore.LeaderStartedMatch"); }

// Drops the listeners along with the data and calls none of them, so whoever needs the callbacks
// must subscribe again.
void RuvoPartyDataStore::ResetForNewRuntime() {
    RuvoPartyDataStoreStatics() = State{};
    PartyMemberRuvanUpdated.Clear();
    MatchTypeIdUpdated.Clear();
    LeaderStartedMatch.Clear();
    LocalPlayerReadyChanged.Clear();
}

}  // namespace Ruvo::Lobby::Party
