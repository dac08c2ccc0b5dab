#pragma once
#include <string>

namespace Ruvo::Match {

// One participant of the last match, as the score screen shows it.
struct LastMatchParticipantData {
    bool WasLocalPlayer = false;
    std::string PlayerName;
    std::string RuvanId;
    int TeamId = 0;
    std::string SkinId;
};

}  // namespace Ruvo::Match
