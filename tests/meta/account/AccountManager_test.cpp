/*
 * Drives an AccountManager through login, queued transactions, commits and match results, and
 * checks the account, the queue, the announcements and the log after them. A login reply builds
 * the account, and transactions then wait in a queue until a commit applies them. Tests that
 * compare announcements call Taken() right after the login, which drops what was recorded so far.
 * Hooks, PlayerPrefs and Bootstrap::Settings live outside the manager, so a test that replaces a
 * hook puts a do-nothing one back.
 */
#include "meta/account/AccountManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/core/ClientSettingsManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "tests/match/core/LobbyDouble.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "meta/account/transactions/RuvanTransactions.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::Account;
using Kind = AccountGainAnnouncementKind;
using Origin = ReceivedResourcesOrigin;
using T = AccountTransactionType;

namespace {

class AccountManagerTest : public Ruvo::Testing::AccountFixture {
protected:
    // Builds the transaction in place and hands it to the fixture's manager, where it stays
    // queued: the account changes only once a commit runs.
    template <class Tx, class... A>
    void Queue(A&&... args) {
        manager.ModifyAccount(std::make_shared<Tx>(std::forward<A>(args)...));
    }
    // Stars, XP, gems, coins, zuko's power, kappa's power and coin rush tokens, one of each.
    void QueueOneOfEach() {
        Queue<AccountAddStarsTransaction>(3);
        Queue<IncrementAccountXpTransaction>(40);
        Queue<AccountAddGemsTransaction>(5);
        Queue<AccountAddRuvoCoinsTransaction>(7);
        // zuko is the current character and kappa is not, so these two gains come out as two
        // different announcement kinds.
        Queue<AddRuvanPowerAccountTransaction>("zuko", 2);
        Queue<AddRuvanPowerAccountTransaction>("kappa", 4);
        // After the match type come the token gain and then the box gain.
        Queue<AccountRuvoTokensTransaction>("coin_rush", 4, 0);
    }
    // Keeps the recorded order, so comparing the result with a list also checks the order of the
    // announcements.
    static std::vector<Kind> Kinds(const std::vector<Ruvo::Testing::RecordedAnnouncement>& list) {
        std::vector<Kind> kinds;
        for (const auto& r : list) kinds.push_back(r.announcement.Kind);
        return kinds;
    }

    // Declared before the manager, so the capture is already running while the manager is built
    // and outlives it on destruction.
    Engine::ScopedLogCapture log;
    AccountManager manager;
};

}  // namespace

TEST_F(AccountManagerTest, TheLoginReplyBuildsTheAccount) {
    Login(manager);
    const RuvoAccount a = manager.Account();
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(a.Uid, "acc-1");
    EXPECT_EQ(a.Name, "Pim");
    EXPECT_EQ(a.PublicId, "pub-1");
    EXPECT_EQ(a.EMail, "");
    EXPECT_EQ(a.RuvoCoins, 250);
    EXPECT_EQ(a.Stars, 14);
    EXPECT_EQ(a.Xp, 120);
    EXPECT_EQ(a.RuvoTickets, 2);
    EXPECT_EQ(a.HighestStars, 20);
    EXPECT_EQ(a.HighestCoins, 300);
    EXPECT_EQ(a.BigBoxCost, 100);
    EXPECT_EQ(a.MatchPasses, 5);
    // The fields are tokens, boxes, tokens per box and victories. The cost of 10 comes from the
    // box economy row and the other three from the reply.
    EXPECT_EQ(a.MatchesTypeInfo.BattleRoyale, (AccountMatchTypeInfo{3, 1, 10, 4}));
    EXPECT_EQ(a.MatchesTypeInfo.CoinRush, (AccountMatchTypeInfo{0, 0, 10, 0}));
    EXPECT_EQ(a.MatchesTypeInfo.Training, AccountMatchTypeInfo{});  // the reply has no training counts
    EXPECT_EQ(a.EnabledMatchTypes, (std::vector<std::string>{"battle_royale", "practice"}));
    // The fields are level, power and unlocked; later tests count on zuko starting with a power of
    // 10.
    EXPECT_EQ(a.RuvansResources.GetRuvanResourcesByName("zuko"), (RuvanResources{2, 10, true}));
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPoolSize("battle_royale"), 500);
    EXPECT_EQ(MatchPassesResolver::MatchPassesMax(), 5);
    // The account before the latest results: the reply's balances without the character entries.
    EXPECT_EQ(manager.AccountBeforeLastestTransactions().Gems, 15);
    EXPECT_TRUE(manager.AccountBeforeLastestTransactions().RuvansResources.Entries().empty());
    // A complete login must log no error at all; the text of an offending line is printed to show
    // which step complained.
    for (const auto& line : log.Sink().Lines()) EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;
}

TEST_F(AccountManagerTest, TheEnabledMatchTypesStartWithTheAutoUnlockedOnes) {
    nlohmann::json reply = LoginJson();
    // The reply's own list lacks "coin_rush" but has "practice", so one entry is new and the other
    // is a duplicate.
    reply["models"]["match_settings_v1"] = nlohmann::json::array(
        {{{"match_type", "coin_rush"}, {"is_auto_unlocked", true}}, {{"match_type", "practice"}, {"is_auto_unlocked", true}}});
    Login(manager, reply);
    // The reply's "battle_royale" and "practice" follow, "practice" only once.
    EXPECT_EQ(manager.Account().EnabledMatchTypes, (std::vector<std::string>{"coin_rush", "practice", "battle_royale"}));
}

TEST_F(AccountManagerTest, WithoutABoxEconomyRowTheBoxCostIsZeroAndTheQueryIsNamed) {
    // The box cost is read from this shared row and not from the login reply. Without the row the
    // login still completes, with a cost of 0 and an error naming the query.
    GQLModelsHelper::MatchBoxEconomySettings.reset();
    Login(manager);
    EXPECT_EQ(manager.Account().MatchesTypeInfo.BattleRoyale.TokensPerBox, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "one from match_box_economy_settings"));
}

TEST_F(AccountManagerTest, WithoutUnlockedCharactersTheDefaultOneIsUnlockedAndViewed) {
    nlohmann::json reply = LoginJson();
    // With the unlocked list gone, the login falls back on default_ruvan, which is why zuko ends
    // up locked further down.
    reply["resources"].erase("unlocked_ruvans");
    reply["default_ruvan"] = "kappa";
    std::string defaultId;
    // The hook holds a reference to a local string, so it has to be replaced before the test
    // returns; a later call would otherwise write to a dead variable.
    AccountManagerHooks::SetDefaultRuvanId = [&](const std::string& id) { defaultId = id; };
    Login(manager, reply);
    AccountManagerHooks::SetDefaultRuvanId = [](const std::string&) {};
    EXPECT_TRUE(manager.Account().RuvansResources.GetRuvanResourcesByName("kappa").Unlocked);
    EXPECT_FALSE(manager.Account().RuvansResources.GetRuvanResourcesByName("zuko").Unlocked);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("ViewedRuvans"), ",kappa");  // behind the empty first entry
    EXPECT_EQ(defaultId, "kappa");
}

TEST_F(AccountManagerTest, AMalformedLoginReplyFailsNamingTheKeyAndLeavesNoAccount) {
    nlohmann::json reply = LoginJson();
    reply["resources"]["stars"] = "many";
    try {
        manager.InitAccount(reply);
        FAIL() << "accepted";
    } catch (const Harlo::Quindle::Utils::JsonRecordError& e) {
        EXPECT_NE(std::string(e.what()).find("resources.stars"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(manager.IsInitialized());
    // The failure must come before any field is assigned: the account still equals a default-built
    // one, not a half-filled one.
    EXPECT_EQ(manager.Account(), RuvoAccount{});
}

TEST_F(AccountManagerTest, AFilteredCommitAppliesAndTakesOnlyItsKinds) {
    struct Case {
        const char* name;
        // An empty set means no filter, so the commit takes every queued transaction.
        AccountManager::Types types;
        // Holds back the gain announcements only. The box and token update still goes out when its
        // transaction is applied, as the "everything, skipped" case shows.
        bool skip;
        std::vector<Kind> announced;
        // Counted from the seven transactions queued per case: the gem and coin filter takes two
        // and leaves 5, and the power filter also takes two, one for each character.
        size_t leftQueued;
    };
    const std::vector<Case> cases = {
        {"coins and gems", AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, false,
         {Kind::GemsGained, Kind::RuvoCoinsGained}, 5},
        {"power, skipped", {T::RuvanAddPower}, true, {}, 5},
        {"everything", {}, false,
         {Kind::MatchBoxesAndTokensUpdate, Kind::StarsGained, Kind::XpGained, Kind::GemsGained, Kind::RuvoCoinsGained,
          Kind::CurrentRuvanPowerGained, Kind::RestOfRuvansPowerGained},
         0},
        {"everything, skipped", {}, true, {Kind::MatchBoxesAndTokensUpdate}, 0},
        {"coins and gems, skipped", AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, true, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case keeps transactions left over by one filter out of the next
        // case. Queue() feeds the fixture's manager, so the transactions are queued by hand here.
        AccountManager m;
        Login(m);
        Taken();
        const RuvoAccount before = m.Account();
        m.ModifyAccount(std::make_shared<AccountAddStarsTransaction>(3));
        m.ModifyAccount(std::make_shared<IncrementAccountXpTransaction>(40));
        m.ModifyAccount(std::make_shared<AccountAddGemsTransaction>(5));
        m.ModifyAccount(std::make_shared<AccountAddRuvoCoinsTransaction>(7));
        m.ModifyAccount(std::make_shared<AddRuvanPowerAccountTransaction>("zuko", 2));
        m.ModifyAccount(std::make_shared<AddRuvanPowerAccountTransaction>("kappa", 4));
        m.ModifyAccount(std::make_shared<AccountRuvoTokensTransaction>("coin_rush", 4, 0));
        m.CommitTransactions(Origin::ShopOffer, c.types, c.skip, "Shop");
        EXPECT_EQ(Kinds(Taken()), c.announced);
        EXPECT_EQ(m.QueuedTransactionCount(), c.leftQueued);
        const RuvoAccount after = m.Account();
        // Restates the filter rule for the checks below: each balance must have moved by its
        // queued amount if its type was let through, and by nothing otherwise.
        auto applied = [&](T type) { return c.types.empty() || std::find(c.types.begin(), c.types.end(), type) != c.types.end(); };
        EXPECT_EQ(after.Stars - before.Stars, applied(T::Stars) ? 3 : 0);
        EXPECT_EQ(after.Xp - before.Xp, applied(T::Xp) ? 40 : 0);
        EXPECT_EQ(after.Gems - before.Gems, applied(T::Gems) ? 5 : 0);
        EXPECT_EQ(after.RuvoCoins - before.RuvoCoins, applied(T::RuvoCoins) ? 7 : 0);
        // Kappa's power and the coin rush tokens are compared as totals, since both are 0 after
        // the login.
        EXPECT_EQ(after.RuvansResources.GetRuvanResourcesByName("kappa").Power, applied(T::RuvanAddPower) ? 4 : 0);
        EXPECT_EQ(after.MatchesTypeInfo.CoinRush.Tokens, applied(T::MatchBoxTokens) ? 4 : 0);
    }
}

TEST_F(AccountManagerTest, AnnouncementsCarryTheGainTheBalanceTheOriginAndTheScene) {
    Login(manager);
    Taken();
    QueueOneOfEach();
    manager.CommitTransactions(Origin::RuvoRoad, {}, false, "RoadsAndMission");
    const auto list = Taken();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].scene, "Menu");  // the box and token update
    EXPECT_EQ(list[0].announcement.MatchType, "coin_rush");
    EXPECT_EQ(list[0].announcement.Tokens, 4);
    // Each row is the kind, the gain, the balance after it and the scene. Gems go 15 + 5 = 20,
    // coins 250 + 7 = 257 and zuko's power 10 + 2 = 12, while stars and XP carry 0 as their
    // balance. Power gains go to "Menu" even though the commit names another scene.
    const std::vector<std::tuple<Kind, int, int, std::string>> want = {
        {Kind::StarsGained, 3, 0, "RoadsAndMission"},
        {Kind::XpGained, 40, 0, "RoadsAndMission"},
        {Kind::GemsGained, 5, 20, "RoadsAndMission"},
        {Kind::RuvoCoinsGained, 7, 257, "RoadsAndMission"},
        {Kind::CurrentRuvanPowerGained, 2, 12, "Menu"},   // the current character, zuko
        {Kind::RestOfRuvansPowerGained, 4, 4, "Menu"},    // kappa; the NPC never counts
    };
    // Entry 0 is the box and token update checked above, so the rows are matched from entry 1 on.
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& [kind, delta, target, scene] = want[i];
        EXPECT_EQ(list[i + 1].announcement.Kind, kind) << i;
        EXPECT_EQ(list[i + 1].announcement.Delta, delta) << i;
        EXPECT_EQ(list[i + 1].announcement.ResourceTarget, target) << i;
        EXPECT_EQ(list[i + 1].announcement.Origin, Origin::RuvoRoad) << i;
        EXPECT_EQ(list[i + 1].scene, scene) << i;
    }
}

TEST_F(AccountManagerTest, WithoutACurrentCharacterAllPowerIsTheRestsAndLossesAreNotAnnounced) {
    Login(manager);
    // With no current character even zuko's gain is reported as the rest's, with the full 6 as its
    // delta.
    current.clear();
    Taken();
    Queue<AddRuvanPowerAccountTransaction>("zuko", 6);
    // A loss is applied but not announced: gems go 15 - 3 = 12, yet the list holds the power gain
    // alone. The gain of zero stars is left out too.
    Queue<AccountAddGemsTransaction>(-3);
    Queue<AccountAddStarsTransaction>(0);
    manager.CommitTransactions(Origin::None, {}, false, "Menu");
    const auto list = Taken();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].announcement.Kind, Kind::RestOfRuvansPowerGained);
    EXPECT_EQ(list[0].announcement.Delta, 6);
    EXPECT_EQ(manager.Account().Gems, 12);
}

TEST_F(AccountManagerTest, APreviewChangesNothing) {
    Login(manager);
    Taken();
    QueueOneOfEach();
    Queue<SetRuvanLevelAccountTransaction>("zuko", 9);
    Queue<UnlockRuvanAccountTransaction>("kappa", Origin::None);
    Queue<AccountAddMatchTypeTransaction>("coin_rush");
    const RuvoAccount before = manager.Account();
    const RuvoAccount preview = manager.GetAccountWithTransaction(false, Origin::Match, {}, false, "Menu");
    // The preview shows the queue as if committed: level set to 9 and power 10 + 2 = 12.
    EXPECT_EQ(preview.RuvansResources.GetRuvanResourcesByName("zuko"), (RuvanResources{9, 12, true}));
    EXPECT_TRUE(preview.RuvansResources.GetRuvanResourcesByName("kappa").Unlocked);
    EXPECT_EQ(manager.Account(), before);  // the character entries included
    // Seven from QueueOneOfEach and the three queued above, all still waiting for the commit.
    EXPECT_EQ(manager.QueuedTransactionCount(), 10u);
    EXPECT_TRUE(announced.empty());
    // The commit then applies each once.
    manager.CommitTransactions(Origin::Match, {}, false, "Menu");
    // A preview that wrote into character entries shared with the account would make this 14, as
    // the gain of 2 would be added twice.
    EXPECT_EQ(manager.Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, 12);
    EXPECT_EQ(manager.Account().Stars, before.Stars + 3);
}

TEST_F(AccountManagerTest, ASilentCommitTakesWhatItAppliedOffTheQueue) {
    Login(manager);
    Taken();
    Queue<AccountAddRuvoCoinsTransaction>(10);
    Queue<AddRuvanPowerAccountTransaction>("zuko", 1);
    manager.CommitTransactionsWithoutAnnouncements();
    EXPECT_EQ(manager.QueuedTransactionCount(), 0u);
    EXPECT_EQ(manager.Account().RuvoCoins, 260);
    // This second commit must find nothing to do. Transactions left in the queue would take the
    // coins from 260 to 270 and zuko's power from 11 to 12.
    manager.CommitTransactions(Origin::None, {}, false, "Menu");
    EXPECT_EQ(manager.Account().RuvoCoins, 260);  // not applied a second time
    EXPECT_EQ(manager.Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, 11);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(AccountManagerTest, ClearedTransactionsNeverReachTheAccount) {
    Login(manager);
    QueueOneOfEach();
    // Removes every queued transaction of the given types: one for stars and two for power, so
    // four of the seven remain.
    manager.ClearTransactions({T::Stars, T::RuvanAddPower});
    EXPECT_EQ(manager.QueuedTransactionCount(), 4u);
    // No queued transaction has this type, so the queue stays as it is.
    manager.ClearTransactions({T::Diamonds});
    EXPECT_EQ(manager.QueuedTransactionCount(), 4u);
    const RuvoAccount before = manager.Account();
    manager.CommitTransactions(Origin::None, {}, true, "Menu");
    EXPECT_EQ(manager.Account().Stars, before.Stars);
    EXPECT_EQ(manager.Account().Gems, before.Gems + 5);
    QueueOneOfEach();
    // Called without types, it empties the whole queue.
    manager.ClearTransactions();
    EXPECT_EQ(manager.QueuedTransactionCount(), 0u);
}

TEST_F(AccountManagerTest, MatchResultsQueueTheGainsThatLeaveTheReportedCounts) {
    Login(manager);
    // Tokens 8, boxes 1, 10 per box; the match leaves 3 tokens and 2 boxes.
    Queue<AccountSetMatchTokensTransaction>("coin_rush", 8);
    Queue<AccountSetMatchBoxesTransaction>("coin_rush", 1);
    manager.CommitTransactions(Origin::None, {}, true, "Menu");
    ClientMatchResultsResponse results;
    // This is what remains after full boxes were taken out, so it can be lower than the 8 tokens
    // held before the match even though tokens were earned.
    results.tokens_after = 3;
    results.boxes_after = 2;
    results.stars = 4;
    results.xp = 10;
    // The account has to end on this total, so the queued gain is 150 - (120 + 5) = 25. Adding the
    // reported 10 to 125 would give only 135.
    results.player_xp_after = 150;
    results.ruvo_coins = 25;
    // Passes and the refill time are set at once and not queued; both are checked below before the
    // commit.
    results.match_passes_after = 4;
    results.seconds_to_next_pass = 90;
    Queue<IncrementAccountXpTransaction>(5);  // queued before: counted in the XP delta
    manager.UpdateWithMatchResults(results);
    // The token transaction is the last one UpdateWithMatchResults queues, so it is read from the
    // back.
    const auto* tokens = dynamic_cast<const AccountRuvoTokensTransaction*>(manager.QueuedTransactions().back().get());
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->MatchTypeId(), "coin_rush");
    EXPECT_EQ(tokens->BoxesDelta(), 1);
    EXPECT_EQ(tokens->TokensDelta(), 5);  // 3 + 1 x 10 - 8
    EXPECT_EQ(manager.Account().MatchPasses, 4);
    EXPECT_EQ(MatchPassesResolver::SecondsToNextRefill(), 90);
    // The snapshot already contains the XP queued before the results, 120 + 5, but not the gain
    // from the match.
    EXPECT_EQ(manager.AccountBeforeLastestTransactions().Xp, 125);
    // The earlier XP transaction plus one each for stars, XP, coins and tokens.
    EXPECT_EQ(manager.QueuedTransactionCount(), 5u);
    manager.CommitTransactions(Origin::Match, {}, false, "Menu");
    const RuvoAccount a = manager.Account();
    // Applying the deltas gives 8 + 5 = 13 tokens; the new box costs 10 of them, which leaves the
    // reported 3 tokens and 2 boxes.
    EXPECT_EQ(a.MatchesTypeInfo.CoinRush.Boxes, 2);
    EXPECT_EQ(a.MatchesTypeInfo.CoinRush.Tokens, 3);
    EXPECT_EQ(a.Xp, 150);
    EXPECT_EQ(a.Stars, 18);
    EXPECT_EQ(a.RuvoCoins, 275);
}

TEST_F(AccountManagerTest, TheTokenTransactionCarriesEveryTokenEarned) {
    Login(manager);
    Queue<AccountSetMatchTokensTransaction>("coin_rush", 8);
    Queue<AccountSetMatchBoxesTransaction>("coin_rush", 1);
    manager.CommitTransactions(Origin::None, {}, true, "Menu");
    AccountRuvoTokensTransaction tokens("coin_rush", 5, 1);
    // Execute takes an account and returns the changed one, so the arithmetic is checked without
    // queue or commit. The 5 tokens are all those earned, before the box is paid for: 8 + 5 - 1 x
    // 10 = 3.
    const RuvoAccount after = tokens.Execute(manager.Account());
    EXPECT_EQ(after.MatchesTypeInfo.CoinRush, (AccountMatchTypeInfo{3, 2, 10, 0}));
}

TEST_F(AccountManagerTest, EmptyResultsStillSetThePassesTheRefillAndTheAccountBefore) {
    Login(manager);
    Queue<AccountAddGemsTransaction>(2);
    ClientMatchResultsResponse results;
    results.match_passes_after = 1;
    results.seconds_to_next_pass = 30;
    manager.UpdateWithMatchResults(results);
    // Results without gains queue nothing, so only the gem transaction from above is left.
    EXPECT_EQ(manager.QueuedTransactionCount(), 1u);
    EXPECT_EQ(manager.Account().MatchPasses, 1);
    EXPECT_EQ(MatchPassesResolver::SecondsToNextRefill(), 30);
    // The snapshot includes the queued gems, 15 + 2 = 17, while the account itself stays at 15
    // until a commit.
    EXPECT_EQ(manager.AccountBeforeLastestTransactions().Gems, 17);  // the preview
    EXPECT_EQ(manager.Account().Gems, 15);
}

TEST_F(AccountManagerTest, ResultsBeforeTheLoginAreDropped) {
    ClientMatchResultsResponse results;
    results.stars = 3;
    results.match_passes_after = 2;
    manager.UpdateWithMatchResults(results);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "AccountManager is not initialize! cannot use 'UpdateWithMatchResults'."));
    EXPECT_EQ(manager.QueuedTransactionCount(), 0u);
    // Even the passes, which are otherwise set straight away, stay untouched when no login has
    // built the account.
    EXPECT_EQ(manager.Account().MatchPasses, 0);
}

TEST_F(AccountManagerTest, DirectSettersAndQueriesReadTheQueueRight) {
    Login(manager);
    Queue<AccountAddGemsTransaction>(4);
    Queue<AccountRuvoCoinsTransaction>(4);
    EXPECT_EQ(manager.GetGemsAccountIncludingTransactions(), 19);
    // Writes the balance directly and leaves the queue alone, so the queued 4 gems still count on
    // top: 2 + 4 = 6.
    manager.SetGems(2);
    EXPECT_EQ(manager.GetGemsAccountIncludingTransactions(), 6);
    manager.SetRuvanResourcesDataManually("kappa", 3, 0, true);
    // The manual setter goes through the queue: it adds two transactions to the two already there,
    // and the commit below applies them.
    EXPECT_EQ(manager.QueuedTransactionCount(), 4u);
    manager.CommitTransactions(Origin::None, {}, true, "Menu");
    EXPECT_EQ(manager.Account().RuvansResources.GetRuvanResourcesByName("kappa"), (RuvanResources{3, 0, true}));
    // Kappa was given a power of 0, so the sum is zuko's 10; levels don't count towards it.
    EXPECT_EQ(manager.GetRuvansPower(), 10);
    int notified = 0;
    AccountManagerHooks::RegisterMatchPassesFullNotification = [&] { ++notified; };
    // Starting from one pass, the first reduction reaches 0. The second finds none left, logs an
    // error and keeps the count at 0 instead of going negative, and the hook has run once over all
    // three calls.
    manager.SetMatchPasses(1);
    manager.ReduceMatchPass();
    manager.ReduceMatchPass();
    AccountManagerHooks::RegisterMatchPassesFullNotification = [] {};
    EXPECT_EQ(manager.Account().MatchPasses, 0);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Account already has 0 match passes"));
}

TEST_F(AccountManagerTest, SignInStatusAndViewedListsLiveInThePreferenceStore) {
    EXPECT_EQ(AccountManager::GetSignInStatus(), UserSignInStatus::FirstSignIn);
    // FirstSignIn can't be stored as such: setting it logs an error, and the store reads "local",
    // the same text the case before it wrote.
    const std::vector<std::pair<UserSignInStatus, std::string>> cases = {
        {UserSignInStatus::Native, "native"}, {UserSignInStatus::Local, "local"}, {UserSignInStatus::FirstSignIn, "local"}};
    for (const auto& [status, stored] : cases) {
        AccountManager::SetSignInStatus(status);
        EXPECT_EQ(Engine::PlayerPrefs::GetString("SignInMethod"), stored);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unknown sign in status FirstSignIn"));
    // A stored text that is neither known method reads as a first sign-in, just like an empty
    // store.
    Engine::PlayerPrefs::SetString("SignInMethod", "other");
    EXPECT_EQ(AccountManager::GetSignInStatus(), UserSignInStatus::FirstSignIn);

    AccountManager::TrySetViewedRuvan("zuko");
    AccountManager::TrySetViewedRuvan("kappa");
    AccountManager::TrySetViewedRuvan("zuko");
    // The repeated "zuko" is not added again. The empty first entry comes from appending to a
    // preference that was still empty.
    EXPECT_EQ(AccountManager::GetViewedRuvans(), (std::vector<std::string>{"", "zuko", "kappa"}));
    AccountManagerHooks::IsSkinUnlockedForRuvan = [](const std::string& id) { return id == "gold"; };
    // Only "gold" may be recorded, and once: "locked" is turned down by the hook and the second
    // "gold" is a duplicate.
    for (const char* skin : {"", "gold", "locked", "gold"}) AccountManager::TrySetViewedRuvanSkin(skin);
    AccountManagerHooks::IsSkinUnlockedForRuvan = [](const std::string&) { return false; };
    EXPECT_EQ(Engine::PlayerPrefs::GetString("ViewedRuvanSkins"), ",gold");
}

TEST_F(AccountManagerTest, TheReleaseSettingsTakeTheCachedLinksAndTheReplysTexts) {
    // While these settings exist, InitAccount also fills them from the cached client settings, so
    // it needs that cache to be loaded first.
    Bootstrap::Settings = std::make_shared<BootstrapSettings>();
    // Nothing cached yet: the set-up fails before it changes anything.
    EXPECT_THROW(manager.InitAccount(LoginJson()), std::exception);
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.Account(), RuvoAccount{});
    {
        Ruvo::Testing::LobbyDouble lobby;
        // The request is started before the rows are answered; the answer then resolves it and
        // fills the cache that the login reads after this block, when the lobby double is gone.
        auto cached = Ruvo::Match::ClientSettingsManager::GetClientSettings();
        lobby.AnswerRows(Ruvo::Match::ClientSettingsManager::Query,
                         nlohmann::json::array({{{"website_link", "https://home"}, {"faq_link", "https://faq"},
                                                 {"support_email_address", "help@ruvo.invalid"}}}));
        ASSERT_TRUE(cached.IsResolved());
    }
    Login(manager);
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(Bootstrap::Settings->HomePageLink, "https://home");
    EXPECT_EQ(Bootstrap::Settings->FaqLink, "https://faq");
    EXPECT_EQ(Bootstrap::Settings->SupportEmailAddress, "help@ruvo.invalid");
    // Neither this text nor the time span below is in the row answered above, which holds only the
    // two links and the support address.
    EXPECT_EQ(Bootstrap::Settings->ClaimPrizePopupText, "Claim your prize");
    EXPECT_EQ(Bootstrap::Settings->TournamentClosedRegistrationTimeSpan, std::chrono::minutes(30));
    // Both the settings and the client settings cache are shared by the whole process, so they are
    // cleared to keep later logins from depending on this test.
    Bootstrap::Settings.reset();
    Ruvo::Match::ClientSettingsManager::ResetForTesting();
}

TEST_F(AccountManagerTest, AFailedLoginReplyNeverShowsTheAuthKey) {
    nlohmann::json reply = LoginJson();
    // The key sits next to a field that fails to parse, so an error message that quoted the
    // reply's body would reveal it. The message has to name the bad key and nothing of this value.
    reply["auth"] = "a9f3c0ffee5ecret";
    reply["match_passes"] = "five";
    try {
        manager.InitAccount(reply);
        FAIL() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("a9f3c0ffee5ecret"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'match_passes'"), std::string::npos) << e.what();
    }
}
