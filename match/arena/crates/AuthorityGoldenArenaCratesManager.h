#pragma once
// The golden-crate settings of the dedicated server's match, asked of the backend once per
// match. The reply is bounded before use; a bad one, a failed request or no reply within the
// deadline leaves golden crates off (a late reply is ignored). Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "engine/core/Promise.h"
#include "match/arena/crates/ArenaCrateRules.h"

namespace Ruvo::Match {

class AuthorityGoldenArenaCratesManager {
public:
    static constexpr const char* RequestName = "get_match_golden_crate_settings";
    // Seconds (real time) LoadData waits for the reply.
    static inline float LoadDeadlineSeconds = 10.0f;

    class CurrentSettings {
    public:
        CurrentSettings(float minDistanceFromCenter, float maxDistanceFromCenter, int maxCrates, int currency, int hp,
                        float detectionDistance, float detectionCheckCooldown)
            : MinDistanceFromCenter(minDistanceFromCenter), MaxDistanceFromCenter(maxDistanceFromCenter),
              MaxCrates(maxCrates), Currency(currency), Hp(hp), DetectionDistance(detectionDistance),
              DetectionCheckCooldown(detectionCheckCooldown) {}
        float MinDistanceFromCenter;
        float MaxDistanceFromCenter;
        int MaxCrates;
        int Currency;
        int Hp;
        float DetectionDistance;
        float DetectionCheckCooldown;
    };

    struct MatchGoldenCratesRequest {
        std::string match_type;
        bool is_tournament = false;
        QUINDLE_FIELDS(MatchGoldenCratesRequest, match_type, is_tournament)
    };

    struct MatchGoldenCratesSettings : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
        bool data_exists = false;
        int min_distance_from_center = 0;
        int max_distance_from_center = 0;
        int max_crates = 0;
        int currency = 0;
        int hp = 0;
        float detection_distance = 0.0f;
        float detection_check_cooldown = 0.0f;
        QUINDLE_FIELDS_DERIVED(MatchGoldenCratesSettings, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse, data_exists,
                               min_distance_from_center, max_distance_from_center, max_crates, currency, hp,
                               detection_distance, detection_check_cooldown)
    };

    // The server-link call and the wait of the deadline; the defaults are the dedicated
    // server's link and a wait in real time.
    using Call = std::function<Engine::Promise<MatchGoldenCratesSettings>(const MatchGoldenCratesRequest&)>;
    using Wait = std::function<Engine::Promise<void>(float seconds)>;

    // Resolves once the reply is handled or the deadline passed; rejects with the failure's
    // message when the request fails. Golden crates are off until a good reply arrives.
    static Engine::Promise<void> LoadData(const std::string& matchType, bool isTournament, Call call = {},
                                          Wait wait = {});

    // The settings a reply gives, or none (with the error logged) when a value is out of what
    // the crates can carry: counts within the crate ids, HP within 0..8000, distances >= 0 and
    // in order, detection values >= 0 and a cooldown > 0, currency >= 0.
    static std::optional<CurrentSettings> BoundReply(const MatchGoldenCratesSettings& reply);

    static const std::optional<CurrentSettings>& Settings() { return _settings; }
    static bool IsGoldenCratesActive() { return _settings.has_value(); }
    // The drop of a golden crate: Diamond10 in a tournament match, else RuvoCoin10, worth
    // Currency in total; none for other kinds or while golden crates are off.
    static std::optional<Data::DropResult> GoldenDropResult(Data::ArenaCrateType type, bool isTournament);

    static void SetSettingsForTesting(std::optional<CurrentSettings> settings) { _settings = std::move(settings); }
    static void ResetForTesting() {
        _settings.reset();
        ++_generation;
    }

private:
    static inline std::optional<CurrentSettings> _settings;
    static inline int _generation = 0;
};

}  // namespace Ruvo::Match
