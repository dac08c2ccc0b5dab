/*
 * Turns box sources and size texts into names and templates, with a fallback for values it does
 * not know.
 */
#include "match/core/data/RuvoBoxData.h"

namespace Ruvo::Data {

const char* RuvoBoxSourceName(RuvoBoxSource source) {
    switch (source) {
        case RuvoBoxSource::Unknown:
            return "Unknown";
        case RuvoBoxSource::Match1:
            return "Match1";
        case RuvoBoxSource::Match2:
            return "Match2";
        case RuvoBoxSource::Match3:
            return "Match3";
        case RuvoBoxSource::Match4:
            return "Match4";
        case RuvoBoxSource::DailyBonus:
            return "DailyBonus";
        case RuvoBoxSource::Road:
            return "Road";
        case RuvoBoxSource::Shop:
            return "Shop";
    }
    // Reached only by a number outside the enum, such as 8 cast to RuvoBoxSource.
    return "Unknown";
}

const std::string& RuvoBoxData::GetBoxBySize(RuvoBoxSizeType size) const {
    if (size == RuvoBoxSizeType::None) return _lootBoxTemplate;
    const std::string* found = &_lootBoxTemplate;
    // No early exit: with entries Mega A and then Mega B, size Mega gives B. The returned
    // reference points into this object, so changing the list can invalidate it.
    for (const auto& entry : _ruvoBoxSizeDatas)
        if (entry.RuvoBoxSizeType == size) found = &entry.LootBoxAnimatorTemplate;
    return *found;
}

// Exact, lower-case match: "Mega" gives None, which GetBoxBySize answers with the default
// template.
RuvoBoxSizeType RuvoBoxData::GetBoxSizeTypeByStr(const std::string& type) {
    if (type == "mega") return RuvoBoxSizeType::Mega;
    if (type == "ultra") return RuvoBoxSizeType::Ultra;
    if (type == "regular") return RuvoBoxSizeType::Regular;
    return RuvoBoxSizeType::None;
}

}  // namespace Ruvo::Data
