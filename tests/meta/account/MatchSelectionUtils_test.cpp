// Match-type selectability (the account's enabled types, the free-for-all set and its 300 s
// refresh, the party's leader and size), the first selectable type, and the character badge.
#include "meta/account/MatchSelectionUtils.h"

#include <gtest/gtest.h>

#include "backend/lobby/party/QuindlePartyStore.h"
#include "contracts/account/RuvanRoadRewards.h"
#include "engine/core/Log.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/RuvanNotificationHelper.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::OutOfMatch::Utils;
using Harlo::Quindle::Lobby::QuindlePartyStore;
using nlohmann::json;

namespace {

// Selection draws on three sources: the types enabled by the login, the free types fetched through
// the lobby double, and the static party store. The local player is "pub-1", so the user leads a
// party exactly when its leader has that id.
class MatchSelectionTest : public Ruvo::Testing::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Login(manager);  // enabled: battle_royale and practice; zuko unlocked
        Harlo::Quindle::Quindle::Client()->Session().PublicId = "pub-1";
    }
    void TearDown() override {
        // The party, the reward hook and the skins are static and would carry over into the next
        // test. The base class is torn down last, the reverse of SetUp.
        QuindlePartyStore::ClearParty();
        QuindlePartyStore::SetPartyLeader(std::nullopt);
        Ruvo::Account::RuvanRoadRewards::GetUnclaimedRewardsForRuvan = [](const std::string&) { return 0; };
        Ruvo::Account::RuvanSkinsManager::ResetForTesting();
        AccountFixture::TearDown();
    }
    void Party(int size, const std::string& leader) {
        for (int i = 0; i < size; ++i) {
            Harlo::Quindle::Lobby::PartyMemberData m;
            // The first member is the local player and the others start at 11, so a party of 3 is
            // pub-1, pub-11 and pub-12.
            m.public_id = i == 0 ? "pub-1" : "pub-" + std::to_string(i + 10);
            QuindlePartyStore::AddMember(m);
        }
        QuindlePartyStore::SetPartyLeader(leader);
    }
    // The query name under which the free set is requested, used both to check the request and to
    // answer it.
    static constexpr const char* Free = "unlocked_match_type_global";
    Ruvo::Testing::LobbyDouble lobby;
    Ruvo::Account::AccountManager manager;
};

}  // namespace

TEST_F(MatchSelectionTest, EnabledOrFreeTypesAreSelectableOnceTheFreeSetHasCome) {
    EXPECT_TRUE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("battle_royale"));
    // A type the account has not enabled depends on the free set. The check does not wait for the
    // reply; it answers false until the rows are there.
    EXPECT_FALSE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("coin_rush")) << "free, but not known yet";
    ASSERT_EQ(lobby.queries.size(), 1u);
    EXPECT_EQ(lobby.queries[0], Free);
    lobby.AnswerRows(Free, json::array({{{"match_type", "coin_rush"}}}));
    EXPECT_TRUE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("coin_rush"));
    EXPECT_EQ(lobby.queries.size(), 1u) << "fresh for 300 s";

    Engine::ScopedLogCapture log;
    EXPECT_FALSE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("no_such_type"));
    EXPECT_TRUE(log.Contains("MatchSelectionUtils: Match type does not exist: no_such_type"));

    // One frame of 301 s is enough to make the set older than its 300 s.
    rt.StepFrames(1, 301.0);
    EXPECT_TRUE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("coin_rush")) << "the old set answers";
    EXPECT_EQ(lobby.queries.size(), 2u) << "and a new query went out";
    // The reply carries an error and null items, which must not be taken for an empty set.
    lobby.Answer(Free, {{"items", nullptr}, {"count", 0}, {"error", "table gone"}});
    EXPECT_TRUE(log.Contains("GlobalUnlockedMatchTypes: Failed to cache globally-free match types: table gone"));
    EXPECT_TRUE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("coin_rush")) << "a failed load keeps the set";
}

TEST_F(MatchSelectionTest, InAPartyOnlyTheLeaderSelectsTypesItsSizeFits) {
    // Requests the free set up front, so that AnswerRows has a query to answer before the party is
    // formed.
    MatchSelectionUtils::GlobalFreeMatchTypeCache().ForceRecacheNow().Done();
    lobby.AnswerRows(Free, json::array({{{"match_type", "territory_control"}}}));
    // Being enabled or free is not enough: battle_royale is enabled and territory_control is free,
    // yet neither admits three players.
    Party(3, "pub-1");
    EXPECT_TRUE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("practice"));        // up to 3
    EXPECT_FALSE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("territory_control"));  // up to 2
    EXPECT_FALSE(MatchSelectionUtils::IsMatchTypeAllowedForSelection("battle_royale"));      // alone only
    // With another member leading, even practice is refused, though its size still fits.
    QuindlePartyStore::SetPartyLeader(std::string("pub-11"));
    for (const char* type : {"practice", "battle_royale", "territory_control"})
        EXPECT_FALSE(MatchSelectionUtils::IsMatchTypeAllowedForSelection(type)) << type;
    QuindlePartyStore::SetPartyLeader(std::string("pub-1"));
    EXPECT_EQ(MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection(), std::optional<std::string>("practice"));
    QuindlePartyStore::SetPartyLeader(std::string("pub-11"));
    // With nothing selectable the result is empty and not some default type.
    EXPECT_EQ(MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection(), std::nullopt);
}

TEST_F(MatchSelectionTest, TheCharacterBadgeCountsRoadRewardsSkinsAndANeverViewedCharacter) {
    Ruvo::Account::RuvanSkinsManager::ResetForTesting();
    // The owner's name is matched regardless of case: "Zuko" and "zuko" both belong to zuko, which
    // gives it two skins.
    Ruvo::Account::RuvanSkinsManager::Initialize({{"zuko_frost", "Zuko", 1, "Frost"}, {"zuko_ember", "zuko", 2, "Ember"}, {"kappa_gold", "kappa", 1, "Gold"}});
    Ruvo::Account::RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_ember");
    Ruvo::Account::RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_frost");
    Ruvo::Account::RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("kappa_gold");
    Ruvo::Account::RuvanRoadRewards::GetUnclaimedRewardsForRuvan = [](const std::string& id) { return id == "kappa" ? 2 : 0; };
    // The viewed list is kept in the preferences, so it is cleared to make zuko count as never
    // viewed.
    Engine::PlayerPrefs::DeleteKey(Ruvo::Account::AccountManager::VIEWED_RUVANS_PREF_KEY);
    const auto* data = Ruvo::Data::GameData::Instance();
    EXPECT_EQ(RuvanNotificationHelper::GetUnviewedSkinCount(*data->GetRuvanById("zuko")), 2);
    EXPECT_TRUE(manager.Account().RuvansResources.GetRuvanResourcesByName("zuko").Unlocked);
    const auto viewed = Ruvo::Account::AccountManager::GetViewedRuvans();
    EXPECT_EQ(std::count(viewed.begin(), viewed.end(), "zuko"), 0);
    // Two unclaimed rewards add only 1, and the unlocked kappa_gold adds nothing while its
    // character is locked.
    EXPECT_EQ(RuvanNotificationHelper::CalculateRuvanNotificationCount(*data->GetRuvanById("kappa")), 1)
        << "locked: the road reward only";
    EXPECT_EQ(RuvanNotificationHelper::CalculateRuvanNotificationCount(*data->GetRuvanById("zuko")), 3)
        << "unlocked, never viewed, two skins unviewed (the default look reads as viewed)";
    Ruvo::Account::AccountManager::TrySetViewedRuvan("zuko");
    // The leading comma makes an empty first entry, which must not keep zuko_frost from being
    // found. Only zuko_ember is then left to count.
    Engine::PlayerPrefs::SetString(Ruvo::Account::AccountManager::VIEWED_RUVAN_SKINS_PREF_KEY, ",zuko_frost");  // as appended to an empty list
    EXPECT_EQ(RuvanNotificationHelper::CalculateRuvanNotificationCount(*data->GetRuvanById("zuko")), 1);
    Ruvo::Account::RuvanRoadRewards::GetUnclaimedRewardsForRuvan = [](const std::string&) { return 5; };
    // Five unclaimed rewards again add a single 1, on top of the one unviewed skin.
    EXPECT_EQ(RuvanNotificationHelper::CalculateRuvanNotificationCount(*data->GetRuvanById("zuko")), 2);
}
