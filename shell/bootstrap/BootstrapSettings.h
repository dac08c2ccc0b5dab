#pragma once
// The settings common to every release, with the release settings of each release type and
// the one selected. Built into the application as files under content/ ("Settings/Bootstrap"
// and one "Settings/Releases/<type>" per release type).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shell/bootstrap/ReleaseSettings.h"

struct ClientCDNProperties;

class BootstrapSettings {
public:
    std::string VersionString = "0.0.0";
    std::vector<ReleaseSettings> _availableRelease;
    std::string TermsOfUseLink;
    std::string PrivacyPolicyLink;
    std::string HomePageLink;
    std::string FaqLink;
    std::string ClaimSecretCodeLink;
    std::string SupportEmailAddress;
    std::string ClaimPrizePopupText = "With your phone number, and the redeem code above";
    std::string HardPrizeDisclaimer =
        "* All images of items shown in the application are for illustration purposes only and may not be an exact "
        "representation of the actual items. For more information, please visit our terms of use.";
    std::chrono::seconds TournamentClosedRegistrationTimeSpan = std::chrono::hours(2);
    int LocalPlayServerPort = 9090;
    int DebugServerPort = 6666;

    ReleaseType CurrentReleaseType() const { return _selectedReleaseType; }
    // Selects the release in force and drops the cached lookup.
    void SetCurrentReleaseType(ReleaseType releaseType);
    // The first release settings of the selected type (cached). Raises
    // "Could not find release settings for release {0}" when there is none.
    const ReleaseSettings& GetCurrentReleaseSettings() const;
    // The current release's properties addresses, every "[version]" replaced by VersionString.
    std::vector<std::string> GetCDNPropertiesUrls() const;
    std::string GetBackendUrl() const;
    // The client properties' token when not empty, else the release's.
    std::string GetMixPanelToken(const ClientCDNProperties& overrideProperties) const;

    // Reads "Settings/Bootstrap" and the release files it names from the built-in resources.
    // The release in force is, in this order: the RUVO_RELEASE_TYPE environment variable (at
    // start), the RUVO_RELEASE_TYPE build setting, the file's "selected_release_type".
    // Raises std::runtime_error when the files are missing or malformed.
    static std::shared_ptr<BootstrapSettings> LoadFromContent();
    // For a Development or Custom release in force, the environment may point this run at
    // another backend: RUVO_QUINDLE_URL (the backend), RUVO_PROPERTIES_URL (the one client
    // properties address) and RUVO_CONTENT_URL (the content load path) replace the selected
    // release's values when set and not empty. Other releases ignore them. `getEnv` reads a
    // variable (none: absent).
    void ApplyEnvironmentOverrides(const std::function<const char*(const char*)>& getEnv);
    // The common settings from `data` (snake_case keys) and the given releases.
    static std::shared_ptr<BootstrapSettings> FromJson(const nlohmann::json& data, std::vector<ReleaseSettings> releases);

private:
    ReleaseType _selectedReleaseType = ReleaseType::Development;
    mutable std::optional<size_t> _cachedReleaseSettings;
};
