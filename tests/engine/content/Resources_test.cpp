/*
 * Checks how JSON files are looked up below a root folder, one at a time or a folder at once, and
 * how broken files and odd paths are turned away. The root is shared state, so the fixture points
 * it at the test files before each test and resets it with an empty string afterwards. The last
 * test works without the fixture because it exercises the choice of the root itself.
 */
#include "engine/content/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

using namespace Engine;

namespace {

const std::string Fixtures = std::string(RUVO_SOURCE_DIR) + "/tests/engine/content/fixtures/resources";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(Fixtures); }
    void TearDown() override { Resources::SetRoot(""); }
};

TEST_F(ResourcesTest, LoadsOneResourceByFolderAndName) {
    auto health = Resources::Load("Pickups/Health");
    ASSERT_TRUE(health.has_value());
    EXPECT_EQ((*health)["amount"], 25);
    EXPECT_TRUE(Resources::Load("Pickups/Rare/Gem").has_value());
    EXPECT_FALSE(Resources::Load("Pickups/Missing").has_value());
    EXPECT_FALSE(Resources::Load("Pickups/README").has_value()) << "only .json files are resources";
}

TEST_F(ResourcesTest, LoadsAFolderWithItsSubFoldersInNameOrder) {
    auto all = Resources::LoadAll("Pickups");
    std::vector<std::string> paths;
    for (const auto& r : all) paths.push_back(r.path);
    // The paths are relative to the folder asked for and have no extension, hence Rare/Gem and not
    // Pickups/Rare/Gem.
    EXPECT_EQ(paths, (std::vector<std::string>{"Ammo", "Health", "Rare/Gem"}));
    EXPECT_EQ(all[2].data["type"], "Gem");
    EXPECT_TRUE(Resources::LoadAll("NoSuchFolder").empty());
}

TEST_F(ResourcesTest, MalformedFilesAreSkippedWithAWarning) {
    ScopedLogCapture log;
    auto all = Resources::LoadAll("Broken");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, "good");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad.json is not valid JSON"));
    EXPECT_FALSE(Resources::Load("Broken/bad").has_value());
}

TEST_F(ResourcesTest, PathsOutsideTheRootAreRefused) {
    ScopedLogCapture log;
    // Some of these would lead to a real fixture once normalised, such as
    // Pickups/../Pickups/Health, which does not even leave the root. They are refused for their
    // form, not for where they end up.
    for (const char* path : {"../resources/Pickups/Health", "/etc/hostname", "Pickups/../Pickups/Health", "Pickups//Health", ""}) {
        EXPECT_FALSE(Resources::Load(path).has_value()) << path;
        EXPECT_TRUE(Resources::LoadAll(path).empty()) << path;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refusing the resource path"));
}

TEST(ResourcesRoot, TheEnvironmentVariableWinsOverDiscoveryButNotOverSetRoot) {
    Resources::SetRoot("");
    const char* previous = std::getenv("RUVO_CONTENT_DIR");
    // The text is copied because setenv may invalidate the pointer from getenv. Later the pointer
    // is only compared with null, to tell an unset variable from an empty one when restoring.
    std::string saved = previous ? previous : "";
    setenv("RUVO_CONTENT_DIR", Fixtures.c_str(), 1);
    EXPECT_EQ(Resources::Root(), Fixtures);
    EXPECT_TRUE(Resources::Load("Pickups/Ammo").has_value());
    Resources::SetRoot("/somewhere/else");
    EXPECT_EQ(Resources::Root(), "/somewhere/else");
    Resources::SetRoot("");
    if (previous)
        setenv("RUVO_CONTENT_DIR", saved.c_str(), 1);
    else
        unsetenv("RUVO_CONTENT_DIR");
}

}  // namespace
