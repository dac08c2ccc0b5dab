/*
 * Checks how the start-up settings pick a release and its addresses, which URL schemes a release
 * may use, and how the downloaded client properties are read. Most settings tests build a
 * BootstrapSettings by hand with one or two releases from the Release helper; others load the
 * built-in files or parse JSON. The settings cache the selected release, so several tests read
 * once before a change to show that the cached entry is dropped. Wrongly typed settings raise,
 * whereas a bad properties document yields no result.
 */
#include "shell/bootstrap/BootstrapSettings.h"

#include <cstdlib>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell/bootstrap/ClientCDNProperties.h"
#include "shell/bootstrap/UrlPolicy.h"

namespace {

ReleaseSettings Release(ReleaseType type, std::vector<std::string> urls, std::string token = "release-token") {
    ReleaseSettings r;
    r.ReleaseType = type;
    r.CDNPropertiesUrls = std::move(urls);
    r.MixPanelToken = std::move(token);
    r.QuindleUrl = "https://" + ReleaseTypeName(type) + ".test";
    return r;
}

TEST(BootstrapSettings, DefaultsAreThePartsValues) {
    BootstrapSettings s;
    EXPECT_EQ(s.VersionString, "0.0.0");
    EXPECT_EQ(s.CurrentReleaseType(), ReleaseType::Development);
    EXPECT_EQ(s.LocalPlayServerPort, 9090);
    EXPECT_EQ(s.DebugServerPort, 6666);
    EXPECT_EQ(s.TournamentClosedRegistrationTimeSpan, std::chrono::hours(2));
    ReleaseSettings r;
    EXPECT_EQ(r.ReleaseType, ReleaseType::Custom);
    // A release built without data has one properties address, and it equals its backend address.
    ASSERT_EQ(r.CDNPropertiesUrls.size(), 1u);
    EXPECT_EQ(r.CDNPropertiesUrls[0], r.QuindleUrl);
}

TEST(BootstrapSettings, ReplacesEveryVersionPlaceholder) {
    BootstrapSettings s;
    s.VersionString = "1.2.3";
    // The three addresses cover a placeholder that occurs twice in one string, one that is absent,
    // and one that is the whole string.
    s._availableRelease = {Release(ReleaseType::Development,
                                   {"http://a/[version]/p_[version].json", "http://b/plain.json", "[version]"})};
    EXPECT_EQ(s.GetCDNPropertiesUrls(),
              (std::vector<std::string>{"http://a/1.2.3/p_1.2.3.json", "http://b/plain.json", "1.2.3"}));
}

TEST(BootstrapSettings, SelectingAReleaseDropsTheCachedLookup) {
    BootstrapSettings s;
    s._availableRelease = {Release(ReleaseType::Development, {}), Release(ReleaseType::Production, {})};
    // This first read fills the cache. Without it the test would pass even if the selection left
    // an old entry in place.
    EXPECT_EQ(s.GetBackendUrl(), "https://Development.test");
    s.SetCurrentReleaseType(ReleaseType::Production);
    EXPECT_EQ(s.GetBackendUrl(), "https://Production.test");
    EXPECT_EQ(s.GetCurrentReleaseSettings().ReleaseType, ReleaseType::Production);
}

TEST(BootstrapSettings, AMissingReleaseRaises) {
    BootstrapSettings s;
    s._availableRelease = {Release(ReleaseType::Development, {})};
    // Selecting a release that does not exist is accepted; it is the lookup inside the try block
    // that raises.
    s.SetCurrentReleaseType(ReleaseType::Staging);
    try {
        s.GetCurrentReleaseSettings();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Could not find release settings for release Staging");
    }
}

TEST(BootstrapSettings, ThePropertiesTokenOverridesTheRelease) {
    BootstrapSettings s;
    s._availableRelease = {Release(ReleaseType::Development, {})};
    ClientCDNProperties p;
    // The properties start with an empty token, which counts as not set, so the release's own
    // token is used.
    EXPECT_EQ(s.GetMixPanelToken(p), "release-token");
    p.mixpanel_project_token = "from-properties";
    EXPECT_EQ(s.GetMixPanelToken(p), "from-properties");
}

TEST(BootstrapSettings, TheBuiltInFilesHoldEveryReleaseAndDevelopmentIsTheLocalBackend) {
    auto s = BootstrapSettings::LoadFromContent();
    // Each release has to be present in the files, because the lookup raises for a missing one.
    for (ReleaseType t : {ReleaseType::Production, ReleaseType::Staging, ReleaseType::Development, ReleaseType::Custom}) {
        s->SetCurrentReleaseType(t);
        const ReleaseSettings& r = s->GetCurrentReleaseSettings();
        EXPECT_EQ(r.ReleaseType, t);
        EXPECT_FALSE(r.CDNPropertiesUrls.empty());
        // Every address a release uses is one its scheme rule allows.
        EXPECT_TRUE(UrlPolicy::IsAllowed(r.QuindleUrl, t)) << r.QuindleUrl;
        for (const auto& url : r.CDNPropertiesUrls) EXPECT_TRUE(UrlPolicy::IsAllowed(url, t)) << url;
    }
    s->SetCurrentReleaseType(ReleaseType::Development);
    EXPECT_EQ(s->GetBackendUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ(s->FaqLink.empty(), false);
}

TEST(BootstrapSettings, TheReleaseCanBeSelectedAtStart) {
    ::setenv("RUVO_RELEASE_TYPE", "Staging", 1);
    // The variable is read during the load, so it can be unset right afterwards and does not reach
    // other tests.
    auto s = BootstrapSettings::LoadFromContent();
    ::unsetenv("RUVO_RELEASE_TYPE");
    EXPECT_EQ(s->CurrentReleaseType(), ReleaseType::Staging);
    ::setenv("RUVO_RELEASE_TYPE", "Nightly", 1);
    // An unknown name fails the load instead of falling back to a default. The expectation is
    // non-fatal, so the variable is still unset below if it fails.
    EXPECT_THROW(BootstrapSettings::LoadFromContent(), std::runtime_error);
    ::unsetenv("RUVO_RELEASE_TYPE");
}

TEST(BootstrapSettings, TheEnvironmentPointsDevelopmentAndCustomRunsAtAnotherBackend) {
    const std::map<std::string, std::string> env = {{"RUVO_QUINDLE_URL", "http://127.0.0.1:5001"},
                                                    {"RUVO_PROPERTIES_URL", "http://127.0.0.1:5001/p_[version].json"},
                                                    {"RUVO_CONTENT_URL", ""}};
    // Mimics getenv: null for a name that is not set, and an empty string for one that is set but
    // empty. The pointers refer into env, which outlives the calls.
    auto getEnv = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    for (ReleaseType type : {ReleaseType::Development, ReleaseType::Custom, ReleaseType::Production, ReleaseType::Staging}) {
        SCOPED_TRACE(ReleaseTypeName(type));
        BootstrapSettings s;
        s.VersionString = "2.0.0";
        // One release per pass, of the type under test, so a lookup cannot fall on another
        // release.
        s._availableRelease = {Release(type, {"https://cdn/p.json"})};
        s._availableRelease[0].AddressablesLoadPath = "https://cdn/content";
        s.SetCurrentReleaseType(type);
        (void)s.GetCurrentReleaseSettings();  // the cached lookup is dropped by the override
        s.ApplyEnvironmentOverrides(getEnv);
        // Only Development and Custom accept the overrides; Production and Staging keep their
        // configured addresses although the same variables are set.
        const bool overridden = type == ReleaseType::Development || type == ReleaseType::Custom;
        EXPECT_EQ(s.GetBackendUrl(), overridden ? "http://127.0.0.1:5001" : "https://" + ReleaseTypeName(type) + ".test");
        // The placeholder in the overriding address is replaced too: with version 2.0.0,
        // "p_[version].json" becomes "p_2.0.0.json".
        EXPECT_EQ(s.GetCDNPropertiesUrls(),
                  std::vector<std::string>{overridden ? "http://127.0.0.1:5001/p_2.0.0.json" : "https://cdn/p.json"});
        EXPECT_EQ(s.GetCurrentReleaseSettings().AddressablesLoadPath, "https://cdn/content") << "an empty value changes nothing";
    }
}

TEST(BootstrapSettings, LinksDefaultToTheHomePage) {
    // With just the home page given, the other links take its address.
    auto s = BootstrapSettings::FromJson(nlohmann::json{{"home_page_link", "https://home"}}, {});
    EXPECT_EQ(s->FaqLink, "https://home");
    EXPECT_EQ(s->ClaimSecretCodeLink, "https://home");
    // A value of the wrong type raises; it is not replaced by the default port.
    EXPECT_THROW(BootstrapSettings::FromJson(nlohmann::json{{"debug_server_port", "x"}}, {}), std::runtime_error);
}

struct SchemeCase {
    const char* url;
    ReleaseType release;
    bool allowed;
};

TEST(UrlPolicy, HttpsEverywhereHttpOnlyForDevelopmentAndCustom) {
    const SchemeCase cases[] = {
        {"https://cdn/x.json", ReleaseType::Production, true}, {"https://cdn/x.json", ReleaseType::Staging, true},
        {"http://cdn/x.json", ReleaseType::Production, false}, {"http://cdn/x.json", ReleaseType::Staging, false},
        {"http://127.0.0.1:8080/x", ReleaseType::Development, true}, {"http://h/x", ReleaseType::Custom, true},
        {"HTTPS://cdn/x", ReleaseType::Production, true},      {"file:///etc/passwd", ReleaseType::Development, false},
        {"ftp://cdn/x", ReleaseType::Custom, false},           {"https://", ReleaseType::Production, false},
        {"javascript:alert(1)", ReleaseType::Development, false}, {"", ReleaseType::Development, false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlPolicy::IsAllowed(c.url, c.release), c.allowed) << c.url;
}

TEST(UrlPolicy, AServiceGoesToTheReleasesAddressOrTheBackendsReceiver) {
    struct Case {
        const char* release;
        const char* backend;
        const char* expected;
    };
    const Case cases[] = {
        {"https://events.example/in", "https://backend", "https://events.example/in"},
        {"", "https://backend", "https://backend/appevents/batch"},
        {"", "http://127.0.0.1:8080//", "http://127.0.0.1:8080/appevents/batch"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlPolicy::ServiceAddress(c.release, c.backend, "/appevents/batch"), c.expected) << c.backend;

    const auto r = ReleaseSettings::FromJson(
        nlohmann::json{{"app_events_url", "https://a/batch"}, {"attribution_url", "https://b/attribution"}});
    EXPECT_EQ(r.AppEventsUrl, "https://a/batch");
    EXPECT_EQ(r.AttributionUrl, "https://b/attribution");
    EXPECT_THROW(ReleaseSettings::FromJson(nlohmann::json{{"attribution_url", 3}}), std::runtime_error);
}

TEST(ClientCDNProperties, ReadsKnownKeysAndIgnoresOthers) {
    // The unknown key holds an array to show that its type does not matter either. Known keys that
    // are absent keep their defaults, here empty strings and false.
    auto p = ClientCDNProperties::FromJsonText(
        R"({"server_downtime_active": true, "mixpanel_project_token": "t", "unknown": [1], "enable_srdebugger": true})",
        ReleaseType::Production);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->server_downtime_active);
    EXPECT_EQ(p->server_downtime_title, "");
    EXPECT_EQ(p->server_downtime_description, "");
    EXPECT_EQ(p->mixpanel_project_token, "t");
    EXPECT_TRUE(p->enable_srdebugger);
    EXPECT_FALSE(p->block_mixpanel_analytics);
}

TEST(ClientCDNProperties, InvalidDocumentsGiveNone) {
    // One known key of the wrong type rejects the whole document, as does valid JSON that is not
    // an object.
    for (const char* text : {"", "not json", "[1,2]", "\"text\"", R"({"server_downtime_active": "yes"})",
                             R"({"quindle_url": 5})"})
        EXPECT_FALSE(ClientCDNProperties::FromJsonText(text, ReleaseType::Development)) << text;
}

TEST(ClientCDNProperties, AddressesWithAForbiddenSchemeAreDropped) {
    // A forbidden scheme clears that one field and keeps the document. Plain http passes for
    // Development but not for Production, while file is refused for both.
    const std::string doc = R"({"quindle_url": "http://evil", "addressables_url": "file:///tmp/x"})";
    auto production = ClientCDNProperties::FromJsonText(doc, ReleaseType::Production);
    ASSERT_TRUE(production);
    EXPECT_EQ(production->quindle_url, "");
    EXPECT_EQ(production->addressables_url, "");
    auto development = ClientCDNProperties::FromJsonText(doc, ReleaseType::Development);
    ASSERT_TRUE(development);
    EXPECT_EQ(development->quindle_url, "http://evil");
    EXPECT_EQ(development->addressables_url, "");
    auto https = ClientCDNProperties::FromJsonText(R"({"quindle_url": "https://backend"})", ReleaseType::Production);
    EXPECT_EQ(https->quindle_url, "https://backend");
}

}  // namespace
