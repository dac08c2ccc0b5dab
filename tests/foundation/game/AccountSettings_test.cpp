/*
 * Checks which account settings outlive a process restart and which are held in memory only.
 * Settings read through Value() are backed by PlayerPrefs under a key of their own, while those
 * assigned directly fall back to defaults once the static state is dropped. RestartProcess plays
 * the restart in the middle of a test, so each check after it sees either a stored value or a
 * default.
 */
#include "foundation/game/AccountSettings.h"

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"

using Engine::PlayerPrefs;
using Ruvo::Settings::AccountSettings;

namespace {

class AccountSettingsTest : public FoundationTesting::PrefsFolderTest {
protected:
    void SetUp() override {
        // The accessors are static, so state is reset before and after each test; a leftover value
        // could otherwise pass for a default.
        PrefsFolderTest::SetUp();
        AccountSettings::ResetForTests();
    }
    void TearDown() override {
        AccountSettings::ResetForTests();
        PrefsFolderTest::TearDown();
    }
    static void RestartProcess() {
        AccountSettings::ResetForTests();
        Restart();
    }
};

TEST_F(AccountSettingsTest, AFreshInstallationReadsEverythingOnAndWritesNothing) {
    EXPECT_TRUE(AccountSettings::SoundEffects().Value());
    EXPECT_TRUE(AccountSettings::Music().Value());
    EXPECT_TRUE(AccountSettings::IsBadConnectionDisplayRequired().Value());
    for (const char* key : {"SoundEffects", "Music", "IsBadConnectionDisplayRequired"}) {
        SCOPED_TRACE(key);
        // Reading a default must not store it.
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
    }
}

TEST_F(AccountSettingsTest, StoredSettingsSurviveARestartEachUnderItsOwnKey) {
    AccountSettings::Music().SetValue(false);
    // The fallback -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);
    // The default is already true, so going through false first makes the final true a real
    // change.
    AccountSettings::IsBadConnectionDisplayRequired().SetValue(false);
    AccountSettings::IsBadConnectionDisplayRequired().SetValue(true);
    EXPECT_EQ(PlayerPrefs::GetInt("IsBadConnectionDisplayRequired", -1), 1);

    RestartProcess();
    EXPECT_FALSE(AccountSettings::Music().Value());
    EXPECT_TRUE(AccountSettings::IsBadConnectionDisplayRequired().Value());
    EXPECT_TRUE(AccountSettings::SoundEffects().Value());
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundEffects"));
}

TEST_F(AccountSettingsTest, MemoryOnlyChoicesAreLostAtRestart) {
    AccountSettings::Language() = "DE";
    AccountSettings::GeoCode() = "FR";
    AccountSettings::Address() = "1 Main St";
    AccountSettings::Notifications() = false;
    AccountSettings::LockedMovementControl() = true;
    EXPECT_EQ(AccountSettings::Language(), "DE");

    RestartProcess();
    EXPECT_EQ(AccountSettings::Language(), "EN");
    EXPECT_EQ(AccountSettings::GeoCode(), "US");
    EXPECT_EQ(AccountSettings::Address(), "Empty");
    EXPECT_TRUE(AccountSettings::Notifications());
    EXPECT_FALSE(AccountSettings::LockedMovementControl());
}

}  // namespace
