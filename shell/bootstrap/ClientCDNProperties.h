#pragma once
// The client properties document: every key optional, unknown keys ignored.
#include <optional>
#include <string>

#include "shell/bootstrap/ReleaseSettings.h"

struct ClientCDNProperties {
    std::string quindle_url;
    std::string ironsource_android_app_id;
    std::string ironsource_ios_app_id;
    bool server_downtime_active = false;
    std::string server_downtime_title;
    std::string server_downtime_description;
    std::string mixpanel_project_token;
    std::string facebook_project_token;
    bool enable_srdebugger = false;
    std::string addressables_url;
    bool block_mixpanel_analytics = false;
    bool block_facebook_analytics = false;
    bool block_appsflyer_analytics = false;

    // Reads the document; none when `text` is not a JSON object or a known key has a value
    // of the wrong kind. Backend and content addresses whose scheme the release does not
    // allow (UrlPolicy) are dropped with a warning, so the release's own values stay in force.
    static std::optional<ClientCDNProperties> FromJsonText(const std::string& text, ::ReleaseType release);
};
