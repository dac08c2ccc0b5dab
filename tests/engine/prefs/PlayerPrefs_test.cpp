/*
 * Checks which file the static preferences use and when they open it. The first access opens
 * prefs.sqlite3 in the persistent data folder, and a later change of that folder moves the next
 * access to the new one. An explicit Open pins a path until Close, after which the data folder
 * counts again. The fixture closes the store around each test, since it is shared by the whole
 * process.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "tests/engine/prefs/TempDir.h"

using namespace Engine;
using PrefsTests::TempDir;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        Application::SetPersistentDataPath(first.Path().string());
    }
    // Runs before the TempDir members are destroyed, so the database file is closed by the time
    // its folder goes.
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetPersistentDataPath("");
    }
    TempDir first;
    TempDir second;
};

TEST_F(PlayerPrefsTest, OpensLazilyInThePersistentDataFolder) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // A read is enough to open the store; the missing key gives the default passed in.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 4), 4);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Path(), first.File("prefs.sqlite3"));
    PlayerPrefs::SetInt("k", 5);
    PlayerPrefs::Close();

    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5) << "reopened lazily after Close";
}

TEST_F(PlayerPrefsTest, FollowsTheDataFolderUnlessPinned) {
    PlayerPrefs::SetString("where", "first");
    Application::SetPersistentDataPath(second.Path().string());
    // The store was open in the first folder, yet this access looks in the second.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    EXPECT_EQ(PlayerPrefs::Path(), second.File("prefs.sqlite3"));
    PlayerPrefs::SetString("where", "second");

    const std::string pinned = second.File("pinned/other.sqlite3");
    PlayerPrefs::Open(pinned);
    Application::SetPersistentDataPath(first.Path().string());
    EXPECT_EQ(PlayerPrefs::Path(), pinned);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::Save();
    PlayerPrefs::Close();

    // Close also ended the pin, so this opens the data folder again, which is now the first one.
    EXPECT_EQ(PlayerPrefs::GetString("where"), "first");
    PlayerPrefs::Open(pinned);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    // Closing forces the next lookup to read the file, so the deletion is checked on disk and not
    // just in memory.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

}  // namespace
