#pragma once
// The per-release values: backend address, client-properties addresses and service keys.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum class ReleaseType { Production = 0, Staging = 1, Development = 2, Custom = 3 };

// "Production", "Staging", "Development", "Custom".
std::string ReleaseTypeName(ReleaseType type);
// The type of that name; false when the name is none of them.
bool TryParseReleaseType(const std::string& name, ReleaseType& out);

struct ReleaseSettings {
    // The development backend on this machine: the defaults of an asset that names none.
    static constexpr const char* DefaultDevelopmentUrl = "http://127.0.0.1:8080";

    ::ReleaseType ReleaseType = ::ReleaseType::Custom;
    std::string QuindleUrl = DefaultDevelopmentUrl;
    std::vector<std::string> CDNPropertiesUrls{DefaultDevelopmentUrl};
    std::string MixPanelToken;
    // Where the product-analytics batches go; empty: the backend's own receiver.
    std::string ProductAnalyticsUrl;
    // Where the social app-events batches go; empty: the backend's own receiver.
    std::string AppEventsUrl;
    // The install-attribution server's base address; empty: the backend's own.
    std::string AttributionUrl;
    std::string IronsourceAndroidAppKey;
    std::string AppsFlyerAndroidAppId;
    std::string AddressablesLoadPath;
    std::string FacebookAppId;
    // The support mail address the debug tools send the collected log to.
    std::string SupportEmail;
    // The screen swipes ("Up", "Down", "Left", "Right") that open the debug panel; none: never.
    std::vector<std::string> DebugSwipeSequence;

    // Reads a settings file (snake_case keys; a missing key keeps its default). Raises
    // std::runtime_error for an unknown release type or a value of the wrong kind.
    static ReleaseSettings FromJson(const nlohmann::json& data);
};
