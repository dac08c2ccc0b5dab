/*
 * Checks that each character's level, power and unlock state sit under a lower-cased id, that
 * reading an absent entry does not create it, and that a copied account shares neither its entries
 * nor its match type list with the source. The fixture adds one known character, "zuko", and
 * captures the log. The tests can so tell a known id, which logs no error, from an unknown one,
 * which is logged but still stored.
 */
#include "meta/account/AllRuvansResources.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "meta/account/RuvoAccount.h"
#include "tests/match/core/GameDataFixture.h"

using namespace Ruvo::Account;

namespace {

class AllRuvansResourcesTest : public Ruvo::Testing::GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        // The zero-error checks below rely on "zuko" being known, since reading an unknown
        // character logs an error.
        Ruvo::Data::BackendRuvanData row;
        row.ruvan_id = "zuko";
        MakeGameData()->AddRuvanData(row, false);
    }
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(AllRuvansResourcesTest, AnIdInAnyLetterCaseAddressesOneEntry) {
    AllRuvansResources all;
    all.UpdateRuvanLevel("Zuko", 4);
    all.UpdateRuvanPower("ZUKO", 30);
    EXPECT_EQ(all.GetRuvanResourcesByName("zuko"), (RuvanResources{4, 30, false}));
    ASSERT_EQ(all.Entries().size(), 1u);
    EXPECT_EQ(all.Entries().begin()->first, "zuko");
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(AllRuvansResourcesTest, AMissingEntryReadsEmptyAndIsNotStored) {
    AllRuvansResources all;
    EXPECT_EQ(all.GetRuvanResourcesByName("zuko"), RuvanResources::Empty);
    EXPECT_EQ(RuvanResources::Empty, (RuvanResources{1, 0, false}));
    EXPECT_TRUE(all.Entries().empty());
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 0u);  // a known character

    // Unlocking a character without an entry stores the defaults, unlocked.
    all.SetRuvanUnlocked("zuko");
    EXPECT_EQ(all.GetRuvanResourcesByName("zuko"), (RuvanResources{1, 0, true}));
}

TEST_F(AllRuvansResourcesTest, AnUnknownCharacterIsLoggedInTheCallersCaseAndStillStored) {
    AllRuvansResources all;
    EXPECT_EQ(all.GetRuvanResourcesByName("Ghost"), RuvanResources::Empty);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Ruvan Ghost unknown while getting the ruvan resources"));
    // Written as "Ghost" and read back as "ghost": an unknown id is lower-cased for storage too,
    // although the log keeps the caller's spelling.
    all.UpdateRuvanPower("Ghost", 5);
    EXPECT_EQ(all.GetRuvanResourcesByName("ghost").Power, 5);
}

TEST_F(AllRuvansResourcesTest, EveryCopyOfAnAccountOwnsItsEntriesAndItsList) {
    RuvoAccount account;
    account.EnabledMatchTypes = {"battle_royale"};
    account.RuvansResources.UpdateRuvanPower("zuko", 10);
    // Covers both ways to copy: the list copy-constructs its first element and Copy() makes the
    // second. The loop variable is a value, so the changes below hit a copy, and the source must
    // keep one match type and power 10.
    for (RuvoAccount copy : {account, account.Copy()}) {
        copy.EnabledMatchTypes.push_back("practice");
        copy.RuvansResources.UpdateRuvanPower("zuko", 99);
        EXPECT_EQ(account.EnabledMatchTypes, std::vector<std::string>{"battle_royale"});
        EXPECT_EQ(account.RuvansResources.GetRuvanResourcesByName("zuko").Power, 10);
    }
}
