/*
 * Checks that the device identifier is a random UUID, made on first use, kept in the preferences
 * and replaced when the stored text is not a UUID. It also checks that, once installed, this
 * identifier is what Application answers. Both tests open the preferences at an explicit path in a
 * temporary folder, and close them at the end because the store is static.
 */
#include "engine/prefs/DeviceIdentifier.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/DeviceIdentifierProvider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TempDir.h"

using Engine::DeviceIdentifier;
using Engine::PlayerPrefs;

TEST(DeviceIdentifier, IsARandomUuidMadeOnceAndKeptInThePreferences) {
    Engine::Testing::TempDir dir;
    PlayerPrefs::Open(dir.Str() + "/prefs.sqlite3");
    const std::string first = DeviceIdentifier::Get();
    EXPECT_TRUE(DeviceIdentifier::IsUuid(first)) << first;
    // The groups of a UUID are 8, 4 and 4 digits long with dashes between them, so index 14 is the
    // first digit of the third group, which holds the version.
    EXPECT_EQ(first[14], '4');  // version 4
    EXPECT_EQ(DeviceIdentifier::Get(), first);
    EXPECT_EQ(PlayerPrefs::GetString(DeviceIdentifier::PreferenceKey), first);
    // The store reopened (a new run) gives the same identifier.
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir.Str() + "/prefs.sqlite3");
    EXPECT_EQ(DeviceIdentifier::Get(), first);
    // A damaged value is replaced by a new identifier.
    PlayerPrefs::SetString(DeviceIdentifier::PreferenceKey, "not-a-uuid");
    const std::string replaced = DeviceIdentifier::Get();
    EXPECT_TRUE(DeviceIdentifier::IsUuid(replaced));
    EXPECT_NE(replaced, first);
    EXPECT_NE(DeviceIdentifier::NewUuid(), DeviceIdentifier::NewUuid());
    PlayerPrefs::Close();
}

TEST(DeviceIdentifier, OnceInstalledTheApplicationAnswersTheSameIdentifier) {
    Engine::Testing::TempDir dir;
    PlayerPrefs::Open(dir.Str() + "/prefs.sqlite3");
    Engine::Application::SetPersistentDataPath(dir.Str());
    // Read before the install, to show below that the installed provider really changes the
    // answer.
    const std::string fromDataFolder = Engine::Application::DeviceUniqueIdentifier();
    DeviceIdentifier::InstallAsApplicationIdentifier();
    EXPECT_EQ(Engine::Application::DeviceUniqueIdentifier(), DeviceIdentifier::Get());
    EXPECT_NE(Engine::Application::DeviceUniqueIdentifier(), fromDataFolder);
    // The provider is global to the process and would otherwise stay in place for later tests.
    Engine::SetDeviceIdentifierProvider(nullptr);
    PlayerPrefs::Close();
}
