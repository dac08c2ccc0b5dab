#pragma once
// What one reward grants: amounts, power per character, characters, skins and match types to
// unlock, real prizes by code, and whether it comes as a box (and from where). Built by the
// reward paths; the gain-resources flow applies and shows it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "match/core/data/RuvoBoxData.h"

namespace Ruvo::Account {

using RuvoBoxSizeType = Data::RuvoBoxSizeType;
using RuvoBoxSource = Data::RuvoBoxSource;

class RuvoResourceBundle {
public:
    int32_t Gems = 0;
    int32_t RuvoCoins = 0;
    int32_t Stars = 0;
    std::map<std::string, int32_t> RuvanPower;  // character id -> power to add
    std::vector<std::string> Ruvans;            // characters to unlock
    std::vector<std::string> RuvanSkins;        // skins to unlock
    std::vector<std::string> MatchTypes;        // match types to enable
    std::map<std::string, std::string> RealPrizeCodeToPrizeId;  // secret codes: never logged
    RuvoBoxSizeType BoxSizeType = RuvoBoxSizeType::None;       // anything but None: a box
    RuvoBoxSource BoxSource = RuvoBoxSource::Unknown;

    // How many kinds of reward it holds (0 to 7): positive gems, coins and stars, and non-empty
    // power, match types, skins and prizes. Characters to unlock are not among the kinds.
    int UniqueItemTypeCount() const;
    bool IsBox() const { return BoxSizeType != RuvoBoxSizeType::None; }
    // Gives nothing: no gems, coins or stars (a negative amount is not nothing), no power,
    // characters, match types, prizes or skins. The box size does not count.
    bool IsEmpty() const;
};

}  // namespace Ruvo::Account
