/*
 * Holds the visuals of one box source: a default template, a preview image and optional templates
 * per size, which GetBoxBySize chooses from once GetBoxSizeTypeByStr has turned a size text into
 * its enum value.
 */
#pragma once
// Box visuals by box source.
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Data {

// RuvoBoxSourceName has a case for each value, so a new one needs a case there too.
enum class RuvoBoxSource : int {
    Unknown = 0,
    Match1 = 1,
    Match2 = 2,
    Match3 = 3,
    Match4 = 4,
    DailyBonus = 5,
    Road = 6,
    Shop = 7
};
enum class RuvoBoxSizeType : int { None = 0, Regular = 1, Mega = 2, Ultra = 3 };

const char* RuvoBoxSourceName(RuvoBoxSource source);

struct RuvoBoxSizeData {
    // The member has the same name as its type, so the type is written with Data:: to keep the two
    // apart.
    Data::RuvoBoxSizeType RuvoBoxSizeType = Data::RuvoBoxSizeType::None;
    std::string LootBoxAnimatorTemplate;
    QUINDLE_FIELDS(RuvoBoxSizeData, RuvoBoxSizeType, LootBoxAnimatorTemplate)
};

class RuvoBoxData {
public:
    RuvoBoxSource _ruvoBoxType = RuvoBoxSource::Unknown;
    // May be empty: every size then gets the default template.
    std::vector<RuvoBoxSizeData> _ruvoBoxSizeDatas;
    std::string _lootBoxTemplate;
    std::string PreviewImage;

    RuvoBoxSource RuvoBoxType() const { return _ruvoBoxType; }
    const std::string& LootBoxTemplate() const { return _lootBoxTemplate; }
    // None: the default template; else the last entry of that size, or the default.
    const std::string& GetBoxBySize(RuvoBoxSizeType size) const;
    static RuvoBoxSizeType GetBoxSizeTypeByStr(const std::string& type);

public:
    QUINDLE_FIELDS(RuvoBoxData, _ruvoBoxType, _ruvoBoxSizeDatas, _lootBoxTemplate, PreviewImage)
};

}  // namespace Ruvo::Data
