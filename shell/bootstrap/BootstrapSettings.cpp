/*
 * Builds the common settings and the list of releases, and answers queries from the release in
 * force. LoadFromContent reads the files, picks the release type and then applies the environment
 * overrides, which depend on that type. The getters go through GetCurrentReleaseSettings, which
 * finds the entry by type and remembers its index. That lookup raises an error when the selected
 * type has no entry, and so do the getters that need it.
 */
#include "shell/bootstrap/BootstrapSettings.h"

#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "shell/bootstrap/ClientCDNProperties.h"
#include "shell/bootstrap/SettingsFields.h"

void BootstrapSettings::SetCurrentReleaseType(ReleaseType releaseType) {
    _selectedReleaseType = releaseType;
    // The cached index belongs to the previous type and would keep returning its entry.
    _cachedReleaseSettings.reset();
}

// The reference points into _availableRelease, so it is valid only until that list is changed or
// the settings are destroyed.
const ReleaseSettings& BootstrapSettings::GetCurrentReleaseSettings() const {
    // The cache holds an index, not a pointer, so it survives a reallocation of the public list;
    // the range test covers a list that has become shorter.
    if (_cachedReleaseSettings && *_cachedReleaseSettings < _availableRelease.size())
        return _availableRelease[*_cachedReleaseSettings];
    for (size_t i = 0; i < _availableRelease.size(); ++i)
        if (_availableRelease[i].ReleaseType == _selectedReleaseType) {
            _cachedReleaseSettings = i;
            return _availableRelease[i];
        }
    throw std::runtime_error("Could not find release settings for release " + ReleaseTypeName(_selectedReleaseType));
}

std::vector<std::string> BootstrapSettings::GetCDNPropertiesUrls() const {
    // Works on a copy, so the stored addresses keep their placeholders and a later change of
    // VersionString takes effect.
    std::vector<std::string> urls = GetCurrentReleaseSettings().CDNPropertiesUrls;
    static const std::string placeholder = "[version]";
    // With version 1.2.0, "a/[version]/b" matches at 2 and becomes "a/1.2.0/b"; the search goes on
    // from 7, behind the inserted text. A version that itself contained the placeholder therefore
    // cannot loop forever.
    for (std::string& url : urls)
        for (size_t at = url.find(placeholder); at != std::string::npos;
             at = url.find(placeholder, at + VersionString.size()))
            url.replace(at, placeholder.size(), VersionString);
    return urls;
}

std::string BootstrapSettings::GetBackendUrl() const { return GetCurrentReleaseSettings().QuindleUrl; }

std::string BootstrapSettings::GetMixPanelToken(const ClientCDNProperties& overrideProperties) const {
    // A token from the client properties wins without any release lookup, so this path works even
    // if the selected type has no entry.
    if (!overrideProperties.mixpanel_project_token.empty()) return overrideProperties.mixpanel_project_token;
    return GetCurrentReleaseSettings().MixPanelToken;
}

using SettingsFields::ReadText;

std::shared_ptr<BootstrapSettings> BootstrapSettings::FromJson(const nlohmann::json& data,
                                                               std::vector<ReleaseSettings> releases) {
    auto s = std::make_shared<BootstrapSettings>();
    try {
        ReadText(data, "version_string", s->VersionString);
        if (data.contains("selected_release_type")) {
            const auto name = data.at("selected_release_type").get<std::string>();
            // This error is not a JSON exception, so it passes the catch below and reaches the
            // caller without the "Bootstrap settings" prefix.
            if (!TryParseReleaseType(name, s->_selectedReleaseType))
                throw std::runtime_error("unknown release type " + name);
        }
        ReadText(data, "terms_of_use_link", s->TermsOfUseLink);
        ReadText(data, "privacy_policy_link", s->PrivacyPolicyLink);
        ReadText(data, "home_page_link", s->HomePageLink);
        // The questions page and the prize-code page default to the home page.
        s->FaqLink = s->HomePageLink;
        // Both defaults must be set after the home page is read and before their own keys are, so
        // that a value in the file replaces them.
        s->ClaimSecretCodeLink = s->HomePageLink;
        ReadText(data, "faq_link", s->FaqLink);
        ReadText(data, "claim_secret_code_link", s->ClaimSecretCodeLink);
        ReadText(data, "support_email_address", s->SupportEmailAddress);
        ReadText(data, "claim_prize_popup_text", s->ClaimPrizePopupText);
        ReadText(data, "hard_prize_disclaimer", s->HardPrizeDisclaimer);
        // Given in minutes and stored in seconds: 90 becomes 5400. Without the key the two-hour
        // default stays.
        if (data.contains("tournament_closed_registration_minutes"))
            s->TournamentClosedRegistrationTimeSpan =
                std::chrono::minutes(data.at("tournament_closed_registration_minutes").get<int>());
        if (data.contains("local_play_server_port")) s->LocalPlayServerPort = data.at("local_play_server_port").get<int>();
        if (data.contains("debug_server_port")) s->DebugServerPort = data.at("debug_server_port").get<int>();
    } catch (const nlohmann::json::exception& e) {
        // Turns a value of the wrong JSON type into the runtime_error that callers of
        // LoadFromContent are told to expect.
        throw std::runtime_error(std::string("Bootstrap settings: ") + e.what());
    }
    s->_availableRelease = std::move(releases);
    return s;
}

std::shared_ptr<BootstrapSettings> BootstrapSettings::LoadFromContent() {
    auto data = Engine::Resources::Load("Settings/Bootstrap");
    if (!data || !data->is_object()) throw std::runtime_error("Bootstrap settings: Settings/Bootstrap not found");
    std::vector<ReleaseSettings> releases;
    // The load order matters if two files have the same release type, since the lookup takes the
    // first match.
    for (const auto& resource : Engine::Resources::LoadAll("Settings/Releases"))
        releases.push_back(ReleaseSettings::FromJson(resource.data));
    // The file's own release type must be a known name even when the build setting or the
    // environment replaces it below.
    auto settings = FromJson(*data, std::move(releases));
    std::string selected;
#ifdef RUVO_RELEASE_TYPE
    selected = RUVO_RELEASE_TYPE;
#endif
    // An empty variable counts as unset and leaves the build setting, if there is one, in force.
    if (const char* env = std::getenv("RUVO_RELEASE_TYPE"); env && *env) selected = env;
    if (!selected.empty()) {
        ReleaseType type;
        if (!TryParseReleaseType(selected, type)) throw std::runtime_error("Unknown release type " + selected);
        settings->SetCurrentReleaseType(type);
    }
    // Has to follow the selection, because the overrides apply to the release type in force.
    settings->ApplyEnvironmentOverrides([](const char* name) { return std::getenv(name); });
    return settings;
}

void BootstrapSettings::ApplyEnvironmentOverrides(const std::function<const char*(const char*)>& getEnv) {
    const ReleaseType type = CurrentReleaseType();
    if (type != ReleaseType::Development && type != ReleaseType::Custom) return;
    // The value is copied at once, since the text getenv returns may not outlast a later call.
    auto read = [&](const char* name) -> std::optional<std::string> {
        const char* value = getEnv(name);
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    };
    const auto backend = read("RUVO_QUINDLE_URL");
    const auto properties = read("RUVO_PROPERTIES_URL");
    const auto content = read("RUVO_CONTENT_URL");
    // Changes every entry of the selected type, not just the first one that the lookup returns.
    for (ReleaseSettings& release : _availableRelease) {
        if (release.ReleaseType != type) continue;
        if (backend) release.QuindleUrl = *backend;
        // The single address replaces the whole list; a "[version]" in it is still filled in by
        // GetCDNPropertiesUrls.
        if (properties) release.CDNPropertiesUrls = {*properties};
        if (content) release.AddressablesLoadPath = *content;
    }
    _cachedReleaseSettings.reset();
}
