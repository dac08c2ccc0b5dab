#pragma once
// The phone's tuning row of the backend table "client_settings_v1". Every key comes from the
// backend: a key the row lacks reads as 0, false or an empty text.
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Match {

struct ClientSettingsV1 {
    float match_search_timeout = 0.0f;
    float match_connect_timeout = 0.0f;
    std::string website_link;
    std::string privacy_policy_link;
    std::string terms_and_conditions_link;
    std::string faq_link;
    std::string support_email_address;
    std::string claim_secret_code_link;
    int client_image_cache_keep_duration_minutes = 0;
    bool ping_analytics_active = false;
    int ping_analytics_high_ping = 0;
    int ping_analytics_event_cooldown = 0;
    int ping_good = 0;
    int ping_avg = 0;
    int ping_bad = 0;
    int ping_disconnect = 0;
    std::string show_ping;

    // The search and connect time-outs, with their defaults (10 s and 20 s) when not above 0.
    float MatchSearchTimeoutOrDefault() const { return match_search_timeout > 0.0f ? match_search_timeout : 10.0f; }
    float MatchConnectTimeoutOrDefault() const { return match_connect_timeout > 0.0f ? match_connect_timeout : 20.0f; }
    QUINDLE_FIELDS(ClientSettingsV1, match_search_timeout, match_connect_timeout, website_link, privacy_policy_link,
                   terms_and_conditions_link, faq_link, support_email_address, claim_secret_code_link,
                   client_image_cache_keep_duration_minutes, ping_analytics_active, ping_analytics_high_ping,
                   ping_analytics_event_cooldown, ping_good, ping_avg, ping_bad, ping_disconnect, show_ping)
};

}  // namespace Ruvo::Match
