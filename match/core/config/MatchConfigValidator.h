#pragma once
// The one check of a match configuration when it arrives. A configuration that would crash or
// corrupt the match is refused with a reason (for the log and the server's status line);
// values that are odd but playable only give warnings.
#include <optional>
#include <string>
#include <vector>

#include "match/core/config/AbstractMatchConfig.h"

namespace Ruvo::Match {

// What the check knows of the configured match type (from the game data).
struct MatchTypeFacts {
    bool isTeamBased = false;
    int teamCount = 2;  // 4 in territory control
};

struct MatchConfigVerdict {
    std::optional<AbstractMatchConfig> config;  // set when the text parsed
    std::string refusal;                        // empty when accepted
    std::vector<std::string> warnings;
    bool Accepted() const { return refusal.empty(); }
};

class MatchConfigValidator {
public:
    // Player ids are 6-bit values and 0 is nobody.
    static constexpr int MaxPlayerIdSlots = 63;
    // A team's banked currency and score are replicated in 0..1000 and 0..500.
    static constexpr int TeamCurrencyCap = 1000;
    static constexpr int TeamScoreCap = 500;

    // `facts` is none when the game data does not know the match type (refused when
    // `matchTypeKnown` is false, unchecked when the game data has no match types yet).
    static MatchConfigVerdict Check(const std::string& text, const std::optional<MatchTypeFacts>& facts,
                                    bool matchTypesLoaded);

    // The text with every "secret" member removed (any depth), for log lines; a text that is
    // not JSON is not shown at all.
    static std::string WithoutSecrets(const std::string& text);
};

}  // namespace Ruvo::Match
