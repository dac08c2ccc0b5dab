#pragma once
// What the road into a match needs of the lobby subsystem beyond the party's members
// (PartyHooks): the party's leader and ready states, and the lobby's match-type selection
// rules (MatchSelectionUtils). Installed by the lobby subsystem; until then there is no party
// and every match type may be selected.
#include <functional>
#include <string>

class LobbyMatchHooks {
public:
    // QuindlePartyStore's party leader public id (empty outside a party).
    static inline std::function<std::string()> PartyLeaderId = [] { return std::string(); };
    // Every other party member is ready to play again (RuvoPartyDataStore).
    static inline std::function<bool()> AreAllOtherMembersReady = [] { return true; };
    // RuvoPartyDataStore.ClearReadyState(): every member's ready state cleared.
    static inline std::function<void()> ClearPartyReadyState = [] {};
    // MatchSelectionUtils.IsMatchTypeAllowedForSelection(matchTypeId).
    static inline std::function<bool(const std::string& matchTypeId)> IsMatchTypeAllowedForSelection =
        [](const std::string&) { return true; };
    // MatchSelectionUtils.GetAnyMatchTypeIdEnabledForSelection().
    static inline std::function<std::string()> GetAnyMatchTypeIdEnabledForSelection = [] { return std::string(); };
    // The account setting IsBadConnectionDisplayRequired (the HUD's bad-connection warning).
    static inline std::function<bool()> IsBadConnectionDisplayRequired = [] { return false; };
};
