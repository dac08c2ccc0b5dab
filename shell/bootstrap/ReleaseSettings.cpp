/*
 * Builds ReleaseSettings from JSON and converts release types to and from their names. FromJson
 * starts with the defaults and overwrites a field only when its key is present. It returns a
 * complete value or throws, so a caller never sees half-read settings.
 */
#include "shell/bootstrap/ReleaseSettings.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "shell/bootstrap/SettingsFields.h"

std::string ReleaseTypeName(ReleaseType type) {
    switch (type) {
        case ReleaseType::Production: return "Production";
        case ReleaseType::Staging: return "Staging";
        case ReleaseType::Development: return "Development";
        case ReleaseType::Custom: return "Custom";
    }
    // Reached only by a value outside the enum, for example one cast from 7, which gives "7".
    return std::to_string(static_cast<int>(type));
}

bool TryParseReleaseType(const std::string& name, ReleaseType& out) {
    // Comparing against ReleaseTypeName keeps one spelling for both directions. The match is
    // case-sensitive, and `out` is untouched on failure. A new type must be added to this list as
    // well as to the switch.
    for (ReleaseType t : {ReleaseType::Production, ReleaseType::Staging, ReleaseType::Development, ReleaseType::Custom})
        if (ReleaseTypeName(t) == name) {
            out = t;
            return true;
        }
    return false;
}

using SettingsFields::ReadText;

ReleaseSettings ReleaseSettings::FromJson(const nlohmann::json& data) {
    ReleaseSettings s;
    try {
        if (data.contains("release_type")) {
            const auto name = data.at("release_type").get<std::string>();
            if (!TryParseReleaseType(name, s.ReleaseType)) throw std::runtime_error("unknown release type " + name);
        }
        // A null value counts as present and throws, unlike a missing key.
        ReadText(data, "quindle_url", s.QuindleUrl);
        // The array replaces the default address instead of adding to it, so an empty array leaves
        // no addresses.
        if (data.contains("cdn_properties_urls"))
            s.CDNPropertiesUrls = data.at("cdn_properties_urls").get<std::vector<std::string>>();
        ReadText(data, "mixpanel_token", s.MixPanelToken);
        ReadText(data, "ironsource_android_app_key", s.IronsourceAndroidAppKey);
        ReadText(data, "appsflyer_android_app_id", s.AppsFlyerAndroidAppId);
        ReadText(data, "addressables_load_path", s.AddressablesLoadPath);
        ReadText(data, "facebook_app_id", s.FacebookAppId);
        ReadText(data, "support_email", s.SupportEmail);
        ReadText(data, "product_analytics_url", s.ProductAnalyticsUrl);
        ReadText(data, "app_events_url", s.AppEventsUrl);
        ReadText(data, "attribution_url", s.AttributionUrl);
        if (data.contains("debug_swipe_sequence")) {
            s.DebugSwipeSequence = data.at("debug_swipe_sequence").get<std::vector<std::string>>();
            for (const auto& d : s.DebugSwipeSequence)
                if (d != "Up" && d != "Down" && d != "Left" && d != "Right")
                    throw std::runtime_error("Release settings: unknown swipe direction " + d);
        }
    } catch (const nlohmann::json::exception& e) {
        // Turns JSON library errors into std::runtime_error. The two errors thrown inside the
        // block are not JSON exceptions and pass through unchanged.
        throw std::runtime_error(std::string("Release settings: ") + e.what());
    }
    return s;
}
