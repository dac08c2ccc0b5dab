/*
 * Parses the shipped release files and checks that malformed settings are refused while absent
 * ones fall back to defaults.
 */
#include "shell/bootstrap/ReleaseSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

namespace {

// Reads from the source tree. If the file can't be opened, parse throws and the test fails.
nlohmann::json Shipped(const std::string& name) {
    std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/content/Settings/Releases/" + name + ".json");
    return nlohmann::json::parse(in);
}

TEST(ReleaseSettingsTest, ShippedReleasesParseAndOnlyProductionHasNoDebugGesture) {
    for (const char* name : {"Production", "Staging", "Development", "Custom"}) {
        const ReleaseSettings s = ReleaseSettings::FromJson(Shipped(name));
        EXPECT_EQ(ReleaseTypeName(s.ReleaseType), name);
        EXPECT_FALSE(s.SupportEmail.empty()) << name;
        EXPECT_EQ(s.DebugSwipeSequence.empty(), std::string(name) == "Production") << name;
    }
}

TEST(ReleaseSettingsTest, AnUnknownSwipeDirectionOrAWrongKindIsRefused) {
    // One bad entry refuses the whole document, even after a good one.
    EXPECT_THROW(ReleaseSettings::FromJson({{"debug_swipe_sequence", {"Up", "Sideways"}}}), std::runtime_error);
    EXPECT_THROW(ReleaseSettings::FromJson({{"support_email", 3}}), std::runtime_error);
    // A missing key is no error.
    EXPECT_TRUE(ReleaseSettings::FromJson(nlohmann::json::object()).DebugSwipeSequence.empty());
}

}  // namespace
