#pragma once
// What the loading screen reads of the player's party (QuindlePartyStore, RuvoPartyDataStore)
// and the own session. Installed by the lobby subsystem; until then there is no party.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PartyMemberInfo {
    std::string public_id;
    std::string name;
};

class PartyHooks {
public:
    static inline std::function<bool()> IsInParty = [] { return false; };
    // The backend party's size (QuindlePartyStore.PartySize), 0 outside a party.
    static inline std::function<int()> PartySize = [] { return 0; };
    static inline std::function<std::vector<PartyMemberInfo>()> GetPartyMemberDatas = [] {
        return std::vector<PartyMemberInfo>{};
    };
    static inline std::function<std::optional<std::string>(const std::string& publicId)> TryGetMemberRuvanId =
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    static inline std::function<std::optional<std::string>(const std::string& publicId)> TryGetMemberSkinId =
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    // The own HTTP session's public id.
    static inline std::function<std::string()> OwnPublicId = [] { return std::string(); };
};
