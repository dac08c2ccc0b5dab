/*
 * Resolves a match type id to its slot and reads or writes the slot through that. The const Find
 * holds the one list of ids, and the other methods go through it, so a new match type needs its
 * line there to be reachable. GetInfoByType hands out a copy, while the two setters change the
 * slot in place.
 */
#include "meta/account/AccountMatchesTypeInfo.h"

#include "engine/core/Log.h"

namespace Ruvo::Account {

AccountMatchTypeInfo* AccountMatchesTypeInfo::Find(const std::string& id) {
    // Casting the const away is sound because this overload runs on a non-const object, so the
    // slot it points to isn't const either.
    return const_cast<AccountMatchTypeInfo*>(static_cast<const AccountMatchesTypeInfo&>(*this).Find(id));
}

const AccountMatchTypeInfo* AccountMatchesTypeInfo::Find(const std::string& id) const {
    if (id == "battle_royale") return &BattleRoyale;
    if (id == "grab_time") return &GrabTime;
    if (id == "practice") return &Practice;
    if (id == "rooftop_madness") return &RooftopMadness;
    if (id == "base_busters") return &BaseBusters;
    if (id == "teleport_royale") return &TeleportRoyale;
    if (id == "coin_rush") return &CoinRush;
    if (id == "territory_control") return &TerritoryControl;
    if (id == "generated_royale") return &GeneratedRoyale;
    if (id == "quick_and_dirty") return &QuickAndDirty;
    if (id == "training") return &Training;
    if (id == "dungeon_royale") return &DungeonRoyale;
    return nullptr;
}

AccountMatchTypeInfo AccountMatchesTypeInfo::GetInfoByType(const std::string& matchTypeId) const {
    if (const AccountMatchTypeInfo* info = Find(matchTypeId)) return *info;
    Engine::Log::Error("Type " + matchTypeId + " does not exist");
    return {};
}

void AccountMatchesTypeInfo::UpdateMatchTypeInfo(const std::string& matchTypeId, int32_t boxes, int32_t tokens,
                                                 int32_t victories) {
    AccountMatchTypeInfo* info = Find(matchTypeId);
    if (!info) {
        Engine::Log::Error("Type " + matchTypeId + " does not exist");
        Engine::Log::Error("Match type " + matchTypeId + " not found");
        return;
    }
    // The values replace the old ones and aren't added: a slot with 2 boxes updated with 3 holds
    // 3, not 5.
    info->Boxes = boxes;
    info->Tokens = tokens;
    info->Victories = victories;
}

bool AccountMatchesTypeInfo::SetTokensPerBox(const std::string& matchTypeId, int32_t tokensPerBox) {
    AccountMatchTypeInfo* info = Find(matchTypeId);
    // Logs nothing for an unknown id, unlike UpdateMatchTypeInfo, so the result is the caller's
    // one sign of it.
    if (!info) return false;
    info->TokensPerBox = tokensPerBox;
    return true;
}

}  // namespace Ruvo::Account
