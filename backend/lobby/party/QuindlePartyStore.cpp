/*
 * Holds the party in one static State that the static methods reach through S(). Member reads go
 * through Find, a linear scan by public id. Session attributes sit in a container beside the
 * member's backend data, filled when the member is added and changed later through SetSessionData.
 * The store itself notifies nobody; event and reply handlers do that where it is wanted.
 */
#include "backend/lobby/party/QuindlePartyStore.h"

#include <algorithm>

#include "backend/Quindle.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Lobby {

using Engine::Log;

// The state is built on the first call and lives until the program ends, so it outlasts any single
// lobby connection.
QuindlePartyStore::State& QuindlePartyStore::S() {
    static State state;
    return state;
}

// False unless both ids are known, so two missing ids never count as a match.
bool QuindlePartyStore::IsLocalPlayerLeader() {
    auto* client = Quindle::Client();
    if (!client || !client->Session().PublicId || !S().leader) return false;
    return *client->Session().PublicId == *S().leader;
}

// An entry without a public id never matches, not even a search for an empty string. The pointer
// leads into the vector, so it must not be kept across AddMember, RemoveMember or ClearParty.
QuindlePartyStoreMemberData* QuindlePartyStore::Find(const std::string& publicId) {
    for (auto& m : S().members)
        if (m.MemberData.public_id && *m.MemberData.public_id == publicId) return &m;
    return nullptr;
}

bool QuindlePartyStore::IsMemberInParty(const std::string& memberId) { return IsInParty() && Find(memberId); }

// Wider than IsMemberInParty: the leader id matches by itself, without a stored entry.
bool QuindlePartyStore::IsMemberOfParty(const std::string& publicId) {
    return (S().leader && *S().leader == publicId) || Find(publicId);
}

// Returns copies. Their session field is what came with the member on joining; attributes changed
// later are found through GetSessionAttribute.
std::vector<PartyMemberData> QuindlePartyStore::GetMembers() {
    std::vector<PartyMemberData> out;
    for (const auto& m : S().members) out.push_back(m.MemberData);
    return out;
}

PartyMemberData QuindlePartyStore::GetMemberData(const std::string& memberId) {
    const auto* m = Find(memberId);
    if (!m) throw QuindlePartyStoreException("Quindle party member not found, public_id=" + memberId);
    return m->MemberData;
}

// On a miss data is reset to an empty record, so the caller never keeps values from an earlier
// lookup.
bool QuindlePartyStore::TryGetMemberData(const std::string& publicId, PartyMemberData& data) {
    const auto* m = Find(publicId);
    data = m ? m->MemberData : PartyMemberData{};
    return m != nullptr;
}

void QuindlePartyStore::SetMemberAttribute(QuindlePartyStoreMemberData& member, const std::string& attrName,
                                           const std::string& value) {
    Log::Info("Setting party member " + member.MemberData.public_id.value_or("") + " session attr " + attrName +
              " to " + value);
    member.MemberSessionData.SetForce(attrName, value);
}

// With [A, B, C] stored, adding B again gives [A, C, B].
void QuindlePartyStore::AddMember(const PartyMemberData& data) {
    const std::string id = data.public_id.value_or("");
    if (IsMemberInParty(id)) {
        Log::Error("QuindlePartyStore: Member already in party " + id);
        RemoveMember(id);
    }
    QuindlePartyStoreMemberData record{data, {}};
    // Attributes are copied before the record enters the list, so a stored member is complete from
    // the start. Without session data the container starts empty.
    if (data.session)
        for (const auto& attr : *data.session) SetMemberAttribute(record, attr.name, attr.value);
    S().members.push_back(std::move(record));
}

bool QuindlePartyStore::RemoveMember(const std::string& memberId) {
    auto& members = S().members;
    auto it = std::find_if(members.begin(), members.end(),
                           [&](const auto& m) { return m.MemberData.public_id && *m.MemberData.public_id == memberId; });
    if (it == members.end()) return false;
    members.erase(it);
    // memberId is read again after the erase, so callers must pass their own string and not a
    // reference into the erased entry.
    if (S().leader && *S().leader == memberId) S().leader.reset();
    return true;
}

void QuindlePartyStore::ClearParty() {
    S().members.clear();
    S().leader.reset();
}

void QuindlePartyStore::RemoveInvite(const std::string& inviteId) {
    auto& invites = S().invites;
    auto it = std::find_if(invites.begin(), invites.end(),
                           [&](const auto& i) { return i.invite_id && *i.invite_id == inviteId; });
    // A miss changes nothing, since the invite may have been cleared while the request was under
    // way.
    if (it == invites.end()) {
        Log::Warning("Requested to remove party invite, but it does not exist - maybe we accepted during loading time?");
        return;
    }
    // Erases the first match only; AddInvite does not check for duplicates.
    invites.erase(it);
}

// An unknown member throws, while a missing attribute is left to the container's Get.
std::optional<std::string> QuindlePartyStore::GetSessionAttribute(const std::string& publicId,
                                                                   const std::string& attrName) {
    auto* m = Find(publicId);
    if (!m)
        throw QuindlePartyStoreException("Quindle party member not found, public_id=" + publicId +
                                         ", couldn't get attr: " + attrName);
    return m->MemberSessionData.Get(attrName);
}

void QuindlePartyStore::SetSessionData(const std::string& publicId, const std::string& attrName,
                                       const std::string& value) {
    auto* m = Find(publicId);
    if (!m)
        throw QuindlePartyStoreException("Quindle party member not found, public_id=" + publicId +
                                         ", couldn't get attr: " + attrName);
    SetMemberAttribute(*m, attrName, value);
}

void QuindlePartyStore::ResetData() {
    S().members.clear();
    S().invites.clear();
}

}  // namespace Harlo::Quindle::Lobby
