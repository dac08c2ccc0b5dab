// A client plays a seeded run of matches against the dev backend: each match's results are
// applied by the backend to the account record and relayed on the lobby socket; the client takes
// each relayed "match_results" into its account manager as the score screen does and commits
// now and then. Once everything is committed, the client's account and coin pools are what a
// second login reads from the record. The seed is printed; RUVO_ACCOUNT_RUN_SEED=<seed> replays
// a run.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/listeners/IQuindleMessageHandler.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Object.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/ClientMatchResults.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/AccountManager.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using namespace Ruvo::Account;
using Ruvo::Match::ClientMatchResultsGenericMessage;

// The match types of the run: pooled and unpooled coins, box tokens kept and not kept.
const std::vector<std::string> kRunMatchTypes = {"battle_royale", "coin_rush", "grab_time", "training"};
const std::vector<std::string> kCharacters = {"blaze", "frost"};
const std::vector<std::string> kAllMatchTypes = {"battle_royale", "grab_time", "practice", "rooftop_madness",
                                                 "base_busters", "teleport_royale", "coin_rush", "territory_control",
                                                 "generated_royale", "quick_and_dirty", "training", "dungeon_royale"};

struct ResultsInbox : Harlo::Quindle::Lobby::IQuindleMessageHandler<ClientMatchResultsGenericMessage> {
    std::vector<ClientMatchResultsGenericMessage> received;
    void OnQuindleMessage(const ClientMatchResultsGenericMessage& m) override { received.push_back(m); }
};

uint64_t RunSeed() {
    if (const char* replay = std::getenv("RUVO_ACCOUNT_RUN_SEED")) return std::strtoull(replay, nullptr, 10);
    return (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
}

// What the run can change and a login reads, as text, so a mismatch shows field by field.
std::string Describe(const RuvoAccount& a) {
    std::ostringstream o;
    o << "uid " << a.Uid << "\ncoins " << a.RuvoCoins << "\ngems " << a.Gems << "\npremium " << a.Premium
      << "\nstars " << a.Stars << "\nhighest stars " << a.HighestStars << "\nxp " << a.Xp << "\ntickets "
      << a.RuvoTickets << "\ngolden tokens " << a.GoldenTokens << "\nbig boxes " << a.BigBoxes << "\npasses "
      << a.MatchPasses << "\n";
    for (const std::string& type : kAllMatchTypes) {
        const AccountMatchTypeInfo i = a.MatchesTypeInfo.GetInfoByType(type);
        o << type << ": tokens " << i.Tokens << " boxes " << i.Boxes << " per box " << i.TokensPerBox
          << " victories " << i.Victories << "\n";
    }
    for (const auto& [id, r] : a.RuvansResources.Entries())
        o << id << ": level " << r.Level << " power " << r.Power << " unlocked " << r.Unlocked << "\n";
    o << "match types:";
    for (const std::string& t : a.EnabledMatchTypes) o << " " << t;
    return o.str();
}

class AccountMatchRunTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        Harlo::Quindle::Utils::ListenerUtils::Register(&inbox);
    }
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&inbox);
        Infrastructure::Services::MatchContext::SetLastStartedMatchTypeId("");
        AccountDevBackendFixture::TearDown();
    }

    // The start-up's loads and the account from `reply`, into `manager`.
    void SetUpAccount(AccountManager& manager, const json& reply) {
        manager.InitAccount(reply);
        RuvanSkinsManager::ClearAccountState();
        ASSERT_NO_FATAL_FAILURE(Await(RuvanSkinsManager::LoadAccountSkinIds(), "owned skins"));
    }
    std::map<std::string, std::vector<std::string>> OwnedSkins() {
        std::map<std::string, std::vector<std::string>> owned;
        for (const std::string& c : kCharacters) owned[c] = RuvanSkinsManager::GetAccountSkinsForRuvan(c);
        return owned;
    }

    ResultsInbox inbox;
};

TEST_F(AccountMatchRunTest, AfterARunOfMatchesTheCommittedAccountIsWhatTheNextLoginReads) {
    const uint64_t seed = RunSeed();
    std::printf("account match run seed: %" PRIu64 " (RUVO_ACCOUNT_RUN_SEED=<seed> replays it)\n", seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const auto draw = [&](int lo, int hi) { return lo + int(random() % uint64_t(hi - lo + 1)); };

    // The device's account, with small pools that the run empties and a pass count it uses up.
    const std::string accountId = Login()["id"];
    backend->Post("/__test/account_record",
                  {{"id", accountId},
                   {"record",
                    {{"resources",
                      {{"ruvan_levels", {{{"name", "blaze"}, {"level", 3}}}},
                       {"ruvan_power", {{{"name", "blaze"}, {"power", 42}}}},
                       {"unlocked_ruvans", {"blaze", "frost"}},
                       {"enabled_match_types", {"battle_royale", "coin_rush"}}}},
                     {"match_passes", draw(0, 4)},
                     {"skin_ids", {"blaze_ember"}},
                     {"coin_pools",
                      {{{"match_type", "battle_royale"}, {"ruvo_coins", draw(0, 150)}},
                       {{"match_type", "coin_rush"}, {"ruvo_coins", draw(0, 80)}}}}}}});
    const json firstReply = Login();
    ASSERT_EQ(firstReply["id"], accountId);
    ConnectAndAuthenticate();
    Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
    ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
    ASSERT_NO_FATAL_FAILURE(Await(MatchAccountHooks::LoadRuvanLevelEconomy(), "level economy"));
    ASSERT_NO_FATAL_FAILURE(Await(GQLModelsHelper::LoadData(), "remote models"));
    AccountManager* accounts = ClientServices::AccountManager();
    ASSERT_NE(accounts, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpAccount(*accounts, firstReply));

    const int matches = draw(8, 16);
    for (int m = 0; m < matches; ++m) {
        const std::string type = kRunMatchTypes[draw(0, int(kRunMatchTypes.size()) - 1)];
        const json row = {{"Currency", draw(0, 60)},          {"CurrencyFromRank", 0}, {"Stars", draw(0, 6)},
                          {"XpFromParticipation", draw(0, 40)}, {"XpFromKills", draw(0, 12)},
                          {"BoxTokens", draw(0, 25)},          {"Rank", draw(1, 10)},   {"Kills", draw(0, 5)}};
        SCOPED_TRACE("match " + std::to_string(m) + " " + type + " " + row.dump());
        Infrastructure::Services::MatchContext::SetLastStartedMatchTypeId(type);
        const size_t before = inbox.received.size();
        const json relayed = backend->Post("/__test/match_results", {{"account_id", accountId}, {"match_type", type}, {"row", row}});
        ASSERT_EQ(relayed.value("sent", 0), 1);
        ASSERT_TRUE(Until([&] { return inbox.received.size() > before; })) << "the relayed results";
        ASSERT_EQ(inbox.received.back().match_type.value_or(""), type);
        accounts->UpdateWithMatchResults(inbox.received.back().AsResponse());
        switch (draw(0, 3)) {
            case 0: accounts->CommitTransactions(ReceivedResourcesOrigin::Match, {}, false, AccountManager::MENU_SCENE); break;
            case 1:
                accounts->CommitTransactions(ReceivedResourcesOrigin::Match, AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES,
                                             false, "MatchTypeSelection");
                break;
            default: break;  // the gains wait in the queue
        }
    }
    accounts->CommitTransactions(ReceivedResourcesOrigin::Match, {}, false, AccountManager::MENU_SCENE);
    ASSERT_EQ(accounts->QueuedTransactionCount(), 0u);
    const RuvoAccount played = accounts->Account();
    std::map<std::string, int> pools;
    for (const std::string& type : kRunMatchTypes) pools[type] = MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(type);
    const auto skins = OwnedSkins();

    // The second login, into a new manager as the next start-up makes one.
    const json secondReply = Login();
    ASSERT_EQ(secondReply["id"], accountId);
    std::map<std::string, int> loggedPools;
    for (const json& p : secondReply["models"]["account_match_ruvo_coins_pool"]) loggedPools[p["match_type"]] = p["ruvo_coins"];
    AccountManager second;
    ASSERT_NO_FATAL_FAILURE(SetUpAccount(second, secondReply));
    RuvoAccount reread = second.Account();

    // The client never raises its highest coin count from match coins; the next login brings it.
    EXPECT_GE(reread.HighestCoins, reread.RuvoCoins);
    RuvoAccount compared = played;
    compared.HighestCoins = reread.HighestCoins;
    EXPECT_EQ(Describe(compared), Describe(reread));
    EXPECT_TRUE(compared == reread);
    for (const std::string& type : kRunMatchTypes) {
        EXPECT_EQ(pools[type], loggedPools.count(type) ? loggedPools[type] : 0) << type;
        EXPECT_EQ(pools[type], MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(type)) << type;
    }
    EXPECT_EQ(skins, OwnedSkins());
    EXPECT_EQ(skins.at("blaze"), (std::vector<std::string>{"", "blaze_ember"}));  // the default look and the owned skin
    // The run did move the account.
    EXPECT_GT(played.Xp, firstReply["resources"]["xp"].get<int>());
}

}  // namespace
}  // namespace Ruvo::Testing
