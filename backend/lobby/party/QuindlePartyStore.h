#pragma once
// The client's copy of the backend party: members in join order (the local player's own entry
// included), pending invites in arrival order, and the leader's public id (none without a
// party). Changed by the party events and the lobby client's authentication; main thread only.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/lobby/party/PartyMemberData.h"
#include "backend/lobby/session/SessionDataContainer.h"

namespace Harlo::Quindle::Lobby {

class QuindlePartyStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QuindlePartyStoreMemberData {
    PartyMemberData MemberData;
    Session::SessionDataContainer MemberSessionData;
};

class QuindlePartyStore {
public:
    static const std::optional<std::string>& PartyLeaderId() { return S().leader; }
    static void SetPartyLeader(std::optional<std::string> leaderId) { S().leader = std::move(leaderId); }
    static int PartySize() { return static_cast<int>(S().members.size()); }
    static bool IsInParty() { return PartySize() > 0; }
    // The HTTP session's own public id is the leader's.
    static bool IsLocalPlayerLeader();

    static bool IsMemberInParty(const std::string& memberId);
    // The leader's id, or a stored member's.
    static bool IsMemberOfParty(const std::string& publicId);
    static std::vector<PartyMemberData> GetMembers();
    static PartyMemberData GetMemberData(const std::string& memberId);
    static bool TryGetMemberData(const std::string& publicId, PartyMemberData& data);
    // A member already stored is replaced (logged as an error) and goes to the end.
    static void AddMember(const PartyMemberData& data);
    // When it was the leader, the leader id is cleared.
    static bool RemoveMember(const std::string& memberId);
    static void ClearParty();

    static std::vector<PartyInviteData> GetAllInvites() { return S().invites; }
    static void AddInvite(const PartyInviteData& invite) { S().invites.push_back(invite); }
    static void RemoveInvite(const std::string& inviteId);
    static void ClearInvites() { S().invites.clear(); }

    static std::optional<std::string> GetSessionAttribute(const std::string& publicId, const std::string& attrName);
    static void SetSessionData(const std::string& publicId, const std::string& attrName, const std::string& value);

    // Both lists emptied; the leader id stays.
    static void ResetData();

private:
    struct State {
        std::vector<QuindlePartyStoreMemberData> members;
        std::vector<PartyInviteData> invites;
        std::optional<std::string> leader;
    };
    static State& S();
    static QuindlePartyStoreMemberData* Find(const std::string& publicId);
    static void SetMemberAttribute(QuindlePartyStoreMemberData& member, const std::string& attrName,
                                   const std::string& value);
};

}  // namespace Harlo::Quindle::Lobby
