#pragma once
// Whether the player may select a match type now: it exists; in a party, the player leads it and
// the party's size fits the type; and the account has the type enabled or it is free for all.
#include <optional>
#include <string>

#include "meta/utils/GlobalUnlockedMatchTypes.h"

namespace Ruvo::OutOfMatch::Utils {

class MatchSelectionUtils {
public:
    // The one free-match-type cache of the run (made at first use, kept across runtimes' resets
    // of nothing else: it lives for the process, as application resets keep it).
    static GlobalUnlockedMatchTypes& GlobalFreeMatchTypeCache();
    static bool IsMatchTypeAllowedForSelection(const std::string& matchTypeId);
    // The first active match type in the game data's order that may be selected.
    static std::optional<std::string> GetAnyMatchTypeIdEnabledForSelection();
    static void ResetStaticState();
};

}  // namespace Ruvo::OutOfMatch::Utils
