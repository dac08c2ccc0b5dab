#pragma once
// The kinds of account change, by which commits filter the queued transactions.
namespace Ruvo::Account {

enum class AccountTransactionType {
    None = 0,
    Gems = 1,
    RuvoCoins = 2,
    Ruvan = 3,
    RuvanAddPower = 4,
    RuvanSetPower = 5,
    RuvanSkin = 6,
    Xp = 7,
    Stars = 8,
    Diamonds = 9,
    RuvanLevel = 10,
    MatchType = 11,
    MatchBoxTokens = 12,
    MatchBoxes = 13,
    Premium = 14,
};

}  // namespace Ruvo::Account
