#pragma once
// The phone's tuning row of the backend table "client_settings_v1". Every key comes from the
// backend: a key the row lacks reads as 0, false or an empty text.
#include <string>

#include "match/core/config/JsonRecord.h"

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
};

template <class V>
void VisitFields(ClientSettingsV1& r, V&& v) {
    v("match_search_timeout", r.match_search_timeout);
    v("match_connect_timeout", r.match_connect_timeout);
    v("website_link", r.website_link);
    v("privacy_policy_link", r.privacy_policy_link);
    v("terms_and_conditions_link", r.terms_and_conditions_link);
    v("faq_link", r.faq_link);
    v("support_email_address", r.support_email_address);
    v("claim_secret_code_link", r.claim_secret_code_link);
    v("client_image_cache_keep_duration_minutes", r.client_image_cache_keep_duration_minutes);
    v("ping_analytics_active", r.ping_analytics_active);
    v("ping_analytics_high_ping", r.ping_analytics_high_ping);
    v("ping_analytics_event_cooldown", r.ping_analytics_event_cooldown);
    v("ping_good", r.ping_good);
    v("ping_avg", r.ping_avg);
    v("ping_bad", r.ping_bad);
    v("ping_disconnect", r.ping_disconnect);
    v("show_ping", r.show_ping);
}
RUVO_JSON_RECORD(ClientSettingsV1)

}  // namespace Ruvo::Match
