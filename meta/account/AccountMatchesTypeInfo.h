#pragma once
// The account's box progress per match type: one AccountMatchTypeInfo for each of the twelve
// match types, addressed by the match type id (compared exactly, letter case included).
#include <cstdint>
#include <string>

namespace Ruvo::Account {

struct AccountMatchTypeInfo {
    int32_t Tokens = 0;        // box tokens collected toward the next box
    int32_t Boxes = 0;         // boxes held
    int32_t TokensPerBox = 0;  // tokens one box costs
    int32_t Victories = 0;

    bool operator==(const AccountMatchTypeInfo&) const = default;
};

struct AccountMatchesTypeInfo {
    AccountMatchTypeInfo BattleRoyale;
    AccountMatchTypeInfo GrabTime;
    AccountMatchTypeInfo Practice;
    AccountMatchTypeInfo RooftopMadness;
    AccountMatchTypeInfo BaseBusters;
    AccountMatchTypeInfo TeleportRoyale;
    AccountMatchTypeInfo CoinRush;
    AccountMatchTypeInfo TerritoryControl;
    AccountMatchTypeInfo GeneratedRoyale;
    AccountMatchTypeInfo QuickAndDirty;
    AccountMatchTypeInfo Training;
    AccountMatchTypeInfo DungeonRoyale;

    // The info of the match type, or four zeros with the error "Type <id> does not exist" for
    // an id that names none.
    AccountMatchTypeInfo GetInfoByType(const std::string& matchTypeId) const;
    // Sets Boxes, Tokens and Victories; TokensPerBox keeps its value. An unknown id logs
    // "Type <id> does not exist", then "Match type <id> not found", and changes nothing.
    void UpdateMatchTypeInfo(const std::string& matchTypeId, int32_t boxes, int32_t tokens, int32_t victories);
    // Sets TokensPerBox (the account set-up's box economy); false for an unknown id.
    bool SetTokensPerBox(const std::string& matchTypeId, int32_t tokensPerBox);

    // The slot of the match type, or null for an id that names none.
    AccountMatchTypeInfo* Find(const std::string& matchTypeId);
    const AccountMatchTypeInfo* Find(const std::string& matchTypeId) const;

    bool operator==(const AccountMatchesTypeInfo&) const = default;
};

}  // namespace Ruvo::Account
