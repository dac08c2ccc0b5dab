#pragma once
// The dedicated server's pairing-skill row ("pairing_skill_settings" over the server link);
// only its largest skill points are kept.
#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"

namespace Ruvo::Match::Bots {

class AuthorityPairingSkillSettings {
public:
    static constexpr const char* Query = "pairing_skill_settings";
    static constexpr const char* LoadFailedMessage = "Pairing skills settings cannot be loaded";

    struct PairingSkillSettings {
        int max_skill_points = 0;
        int winner_points_addon = 0;
        int loser_points_reduction = 0;
        QUINDLE_FIELDS(PairingSkillSettings, max_skill_points, winner_points_addon, loser_points_reduction)
    };

    // Resolves once MaxSkillPoints is set from the first row; a reply without rows (or with an
    // error) rejects with LoadFailedMessage, a failed query with its own error.
    static Engine::Promise<void> LoadSettings();

    static inline int MaxSkillPoints = 0;
};

}  // namespace Ruvo::Match::Bots
