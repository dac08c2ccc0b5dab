// The current character, chosen against the account and the loaded content, and what choosing
// it tells: the listeners, the pre-match record and the device's match count.
#include <gtest/gtest.h>

#include "backend/lobby/messages/MatchMessages.h"
#include "backend/lobby/session/QuindleSession.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "match/core/data/ClientMatchResults.h"
#include "match/core/data/WeaponDataLoader.h"
#include "meta/account/ClientServices.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/SetPreMatchMetadata.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::ClientServices;
using Harlo::Quindle::Lobby::QuindleMatchMetadataStore;

// Records each change as previous and current id, in the order heard; unlocks are ignored.
class Changes : public Account::IManageRuvanListener {
public:
    std::vector<std::pair<std::string, std::string>> seen;
    void OnRuvanUnlocked(const std::string&, Account::ReceivedResourcesOrigin) override {}
    void OnRuvanChanged(const std::string& previous, const std::string& current) override {
        seen.emplace_back(previous, current);
    }
};

class PlayerDataTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // Has to come before the login, which fills the account manager that these services
        // provide.
        ClientServices::Initialize();
        Login(*ClientServices::AccountManager());  // zuko unlocked, kappa locked
        // The fallback character must itself be unlocked and loaded, which the login and the loop
        // below provide.
        PlayerData::SetDefaultRuvanId("zuko");
        for (const char* id : {"zuko", "kappa"}) MarkLoaded(id);
        // Registered last, so nothing told during the setup ends up in the recorded changes.
        Harlo::Quindle::Utils::ListenerUtils::Register(&changes);
    }
    void TearDown() override {
        // The registry holds the address of a member, so it is removed before the fixture is
        // destroyed. The resets after it clear static state that the next test would inherit.
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&changes);
        QuindleMatchMetadataStore::Metadata.reset();
        Harlo::Quindle::Lobby::Session::QuindleSession::Clear();
        ClientServices::ResetForTesting();
        Account::RuvanSkinsManager::ResetForTesting();
        AccountFixture::TearDown();
    }
    // Gives a character both its own and its weapon's client assets. One that skips this counts as
    // not loaded, as mira does below.
    static void MarkLoaded(const std::string& id) {
        auto ruvan = Data::GameData::Instance()->GetRuvanById(id);
        ruvan->ApplyRuvanClientAssets("", "", "", "", id + "_model", "");
        ruvan->ApplyWeaponClientAssets(*Engine::GameObject::Create("Weapon")->AddComponent<Data::WeaponDataLoader>());
    }
    // Without a record this parses an empty object, so a lookup yields null and the comparison
    // fails without an exception.
    static nlohmann::json Record() { return nlohmann::json::parse(QuindleMatchMetadataStore::Metadata.value_or("{}")); }

    Changes changes;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(PlayerDataTest, ALockedCharacterFallsBackToTheDefaultAndTheChangeIsToldEvenWhenNothingChanged) {
    // kappa has its content loaded, so the lock alone causes the fallback.
    PlayerData::SetCurrentRuvan("kappa", true);
    EXPECT_EQ(PlayerData::CurrentRuvanId(), "zuko");
    EXPECT_EQ(PlayerData::CurrentRuvanIndex(), 0);
    EXPECT_EQ(Record()["ruvan"], "zuko");
    EXPECT_EQ(Record()["skin_id"], "");
    PlayerData::SetCurrentRuvan("zuko", true);
    // The listener hears the character that was really set: the first pair names zuko, not the
    // requested kappa, and starts from an empty id because none was chosen before.
    EXPECT_EQ(changes.seen, (std::vector<std::pair<std::string, std::string>>{{"", "zuko"}, {"zuko", "zuko"}}));
    EXPECT_EQ(Harlo::Quindle::Lobby::Session::QuindleSession::Get("ruvan"), "zuko");
    EXPECT_EQ(PlayerData::CurrentRuvanSkinOrRuvanId(), "zuko");  // its own look

    // Without the session flag nobody is told.
    PlayerData::SetCurrentRuvan("zuko", false);
    EXPECT_EQ(changes.seen.size(), 2u);
}

TEST_F(PlayerDataTest, ACharacterWhoseContentIsNotLoadedFallsBackWithTheError) {
    Data::GameData::Instance()->AddRuvanData(Row("mira", 3), false);
    // Unlocks mira by hand, so the missing content is the only reason left to fall back.
    ClientServices::AccountManager()->SetRuvanResourcesDataManually("mira", 0, 0, true);
    PlayerData::SetCurrentRuvan("mira", false);
    EXPECT_EQ(PlayerData::CurrentRuvanId(), "zuko");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Selected Ruvan from previous session is not yet loaded. Reverting to default Ruvan."));
}

TEST_F(PlayerDataTest, ThePreMatchRecordNamesTheCurrentCharacterAndItsChosenSkin) {
    Account::RuvanSkinsManager::Initialize({{"zuko_gold", "Zuko", 0, "Gold"}});
    // Skin and character are both set before UpdateRuvan, because the record holds the choice as
    // it stood at that call.
    Account::RuvanSkinsManager::SetCurrentSkin("zuko_gold");
    PlayerData::SetCurrentRuvanId("zuko");
    Account::SetPreMatchMetadata::UpdateRuvan();  // no id: the current character
    EXPECT_EQ(Record()["ruvan"], "zuko");
    EXPECT_EQ(Record()["skin_id"], "zuko_gold");
    EXPECT_EQ(PlayerData::CurrentRuvanSkinOrRuvanId(), "zuko_gold");
}

TEST_F(PlayerDataTest, EveryEndedMatchCountsOnThisDevice) {
    auto* data = Engine::GameObject::Create("PlayerData")->AddComponent<PlayerData>();
    rt.Step();
    EXPECT_EQ(PlayerData::Instance(), data);
    // The total is kept on the device and need not start at 0, so the test compares against the
    // value found here.
    const int before = PlayerData::TotalMatchesCompleted();
    const ClientMatchResultsResponse results;
    // Neither flag exempts a match: local play and a tournament add one each.
    data->OnMatchEnded(results, true, false);  // local play
    data->OnMatchEnded(results, false, true);  // a tournament match
    EXPECT_EQ(PlayerData::TotalMatchesCompleted(), before + 2);
    // A second component goes away with its object.
    Engine::GameObject::Create("PlayerData")->AddComponent<PlayerData>();
    rt.Step();
    // The first component is still the instance after the second has come and gone.
    EXPECT_EQ(PlayerData::Instance(), data);
}

}  // namespace Ruvo::Testing
