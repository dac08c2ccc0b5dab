/*
 * Turns the downloaded client properties text into a record, accepting it as a whole or not at
 * all. FromJsonText parses the text, reads the known keys over the defaults and finally checks the
 * two addresses against the release's URL policy. A value of the wrong type rejects the document,
 * while a refused address is only emptied.
 */
#include "shell/bootstrap/ClientCDNProperties.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "shell/bootstrap/SettingsFields.h"
#include "shell/bootstrap/UrlPolicy.h"

using SettingsFields::ReadTextUnlessNull;

namespace {
// A missing or null key keeps the default; any other non-boolean makes get throw, which
// FromJsonText catches.
void ReadBool(const nlohmann::json& data, const char* key, bool& out) {
    if (data.contains(key) && !data.at(key).is_null()) out = data.at(key).get<bool>();
}
void KeepAllowedAddress(std::string& url, const char* key, ReleaseType release) {
    // An empty address means "not set" and passes without a warning.
    if (url.empty() || UrlPolicy::IsAllowed(url, release)) return;
    Engine::Log::Warning(std::string("VersionControl: Ignoring ") + key + " with a scheme the " +
                         ReleaseTypeName(release) + " release does not allow");
    // Empty makes readers fall back; Bootstrap::ADDRESSABLES_LOAD_PATH, for one, then uses the
    // release's path.
    url.clear();
}
}  // namespace

std::optional<ClientCDNProperties> ClientCDNProperties::FromJsonText(const std::string& text, ReleaseType release) {
    nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) return std::nullopt;
    ClientCDNProperties p;
    // One bad value discards everything: "server_downtime_active": "yes" returns none, while null
    // leaves it false.
    try {
        ReadTextUnlessNull(data, "quindle_url", p.quindle_url);
        ReadTextUnlessNull(data, "ironsource_android_app_id", p.ironsource_android_app_id);
        ReadTextUnlessNull(data, "ironsource_ios_app_id", p.ironsource_ios_app_id);
        ReadBool(data, "server_downtime_active", p.server_downtime_active);
        ReadTextUnlessNull(data, "server_downtime_title", p.server_downtime_title);
        ReadTextUnlessNull(data, "server_downtime_description", p.server_downtime_description);
        ReadTextUnlessNull(data, "mixpanel_project_token", p.mixpanel_project_token);
        ReadTextUnlessNull(data, "facebook_project_token", p.facebook_project_token);
        ReadBool(data, "enable_srdebugger", p.enable_srdebugger);
        ReadTextUnlessNull(data, "addressables_url", p.addressables_url);
        ReadBool(data, "block_mixpanel_analytics", p.block_mixpanel_analytics);
        ReadBool(data, "block_facebook_analytics", p.block_facebook_analytics);
        ReadBool(data, "block_appsflyer_analytics", p.block_appsflyer_analytics);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    KeepAllowedAddress(p.quindle_url, "quindle_url", release);
    KeepAllowedAddress(p.addressables_url, "addressables_url", release);
    return p;
}
