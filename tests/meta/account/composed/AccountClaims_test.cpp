// A client with no screen runs a seeded sequence of the account's claims and purchases against
// the dev backend, over the real lobby and HTTP: character road claims, mailbox packages and
// tournament stars, a match type's box, level-ups and the gold pass, refusals (800, 601, 404)
// among them (the level-up's and the gold pass's 800 by the record itself, its gems taken away
// behind the client's back for the one request), with commits now and then. After every reply the account with its queued
// transactions is what the backend's record holds; after a full commit the account is what a
// fresh login reads. Prize codes never reach the log. The seed is printed;
// RUVO_ACCOUNT_CLAIMS_SEED=<seed> replays a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Object.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "meta/account/BuyGoldPassFlow.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RewardDisplays.h"
#include "meta/account/RuvanLevelUpFlow.h"
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using namespace Ruvo::Account;
using Road = RuvanRoadClaimedRewardsManager;

const std::vector<std::string> kCharacters = {"blaze", "frost"};
const std::vector<std::string> kSkins = {"blaze_ember", "blaze_solar", "frost_glacier"};
const char* const kSecretCode = "PRIZE-CODE-0001";

uint64_t RunSeed() {
    if (const char* replay = std::getenv("RUVO_ACCOUNT_CLAIMS_SEED")) return std::strtoull(replay, nullptr, 10);
    return (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
}

// What the claims change, as the client holds it and as the record holds it, line by line.
std::string Describe(const RuvoAccount& a, bool goldPass, const std::set<std::string>& skins,
                     const std::vector<int32_t>& roadClaims) {
    std::ostringstream o;
    o << "gems " << a.Gems << "\ncoins " << a.RuvoCoins << "\nstars " << a.Stars << "\n";
    for (const std::string& c : kCharacters) {
        const auto r = a.RuvansResources.GetRuvanResourcesByName(c);
        o << c << ": level " << r.Level << " power " << r.Power << " unlocked " << r.Unlocked << "\n";
    }
    o << "battle_royale boxes " << a.MatchesTypeInfo.GetInfoByType("battle_royale").Boxes << "\nmatch types";
    std::set<std::string> types(a.EnabledMatchTypes.begin(), a.EnabledMatchTypes.end());
    for (const auto& t : types) o << " " << t;
    o << "\ngold pass " << goldPass << "\nskins";
    for (const auto& s : skins) o << " " << s;
    o << "\nblaze road";
    for (int32_t l : roadClaims) o << " " << l;
    return o.str();
}

class AccountClaimsTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        Road::ResetForTesting();
        RewardDisplays::ResetToDefaults();
        // The prize screen's cache knows the fixture's prize, so its ceremony plays.
        RewardDisplays::GetPrizeData = [](const std::string& id) {
            return RealPrizeLookup{RealPrizeData{"", "Headphones " + id}, ""};
        };
    }
    void TearDown() override {
        RewardDisplays::ResetToDefaults();
        Road::ResetForTesting();
        AccountDevBackendFixture::TearDown();
    }

    std::string ClientSide() {
        const RuvoAccount preview =
            ClientServices::AccountManager()->GetAccountWithTransaction(false, ReceivedResourcesOrigin::None, {}, false, "");
        std::set<std::string> skins;
        for (const auto& s : kSkins)
            if (RuvanSkinsManager::IsSkinUnlockedForRuvan(s)) skins.insert(s);
        auto claims = Road::ClaimedLevels().count("blaze") ? Road::ClaimedLevels().at("blaze") : std::vector<int32_t>{};
        std::sort(claims.begin(), claims.end());
        return Describe(preview, ProgressionRoadsManager::HasGoldPass(), skins, claims);
    }
    std::string RecordSide() {
        const json record = backend->Get("/__test/account_record", {{"id", accountId}});
        const json& res = record["resources"];
        RuvoAccount a;
        a.Gems = res["gems"];
        a.RuvoCoins = res["ruvo_coins"];
        a.Stars = res["stars"];
        for (const json& p : res["ruvan_power"]) a.RuvansResources.UpdateRuvanPower(p["name"], p["power"]);
        for (const json& l : res["ruvan_levels"]) a.RuvansResources.UpdateRuvanLevel(l["name"], l["level"]);
        for (const json& u : res["unlocked_ruvans"]) a.RuvansResources.SetRuvanUnlocked(u);
        a.EnabledMatchTypes = res["enabled_match_types"].get<std::vector<std::string>>();
        a.MatchesTypeInfo.UpdateMatchTypeInfo("battle_royale", res["match_boxes"]["battle_royale"], 0, 0);
        std::set<std::string> skins;
        for (const json& s : record["skin_ids"]) skins.insert(s);
        std::vector<int32_t> claims;
        if (record["ruvan_road_claims"].contains("blaze")) claims = record["ruvan_road_claims"]["blaze"].get<std::vector<int32_t>>();
        std::sort(claims.begin(), claims.end());
        return Describe(a, res.value("is_goldpass_active", false), skins, claims);
    }
    template <class P>
    void Settle(P promise, const std::string& what) {
        ASSERT_TRUE(Until([&] { return !promise.IsPending(); })) << what;
    }
    void AwaitLobbyIdle(const std::string& what) {
        ASSERT_TRUE(Until([&] { return lobby->PendingRequestCount() == 0; })) << what;
    }

    std::string accountId;
};

TEST_F(AccountClaimsTest, AfterEveryReplyTheAccountAndItsQueueAreTheRecord) {
    const uint64_t seed = RunSeed();
    std::printf("account claims seed: %" PRIu64 " (RUVO_ACCOUNT_CLAIMS_SEED=<seed> replays it)\n", seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const auto draw = [&](int lo, int hi) { return lo + int(random() % uint64_t(hi - lo + 1)); };
    Engine::ScopedLogCapture log;

    accountId = Login()["id"];
    backend->Post("/__test/account_record",
                  {{"id", accountId},
                   {"record",
                    {{"resources",
                      {{"gems", draw(90, 160)},
                       {"ruvan_levels", {{{"name", "blaze"}, {"level", 4}}}},
                       // frost's first level is in reach of its power, so that only gems can stop it
                       {"ruvan_power", {{{"name", "blaze"}, {"power", draw(40, 90)}}, {{"name", "frost"}, {"power", 25}}}},
                       {"unlocked_ruvans", {"blaze", "frost"}},
                       {"enabled_match_types", {"battle_royale", "coin_rush"}},
                       {"is_goldpass_active", false}}},
                     {"skin_ids", {"blaze_ember"}}}}});
    backend->Post("/__test/claims/give",
                  {{"id", accountId}, {"packages", {"pkg_1", "pkg_2", "pkg_prize"}}, {"tickets", {"ticket_1"}}});
    const json firstReply = Login();
    ConnectAndAuthenticate();
    Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
    ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
    ASSERT_NO_FATAL_FAILURE(Await(MatchAccountHooks::LoadRuvanLevelEconomy(), "level economy"));
    ASSERT_NO_FATAL_FAILURE(Await(GQLModelsHelper::LoadData(), "remote models"));
    AccountManager* accounts = ClientServices::AccountManager();
    accounts->InitAccount(firstReply);
    ClientServices::SetModels(Harlo::Quindle::Utils::JsonRecord::FromJson<Models>(firstReply["models"],
                                                                                 Harlo::Quindle::Utils::JsonMode::Http));
    ProgressionRoadsManager::ConvertAccountData(false);
    RuvanSkinsManager::ClearAccountState();
    ASSERT_NO_FATAL_FAILURE(Await(RuvanSkinsManager::LoadAccountSkinIds(), "owned skins"));
    ASSERT_NO_FATAL_FAILURE(Await(Road::LoadData(), "road claims"));
    auto count = ClaimRewardUtils::GetAccountClaimablePackagesCount();
    ASSERT_NO_FATAL_FAILURE(Await(count, "package count"));
    EXPECT_EQ(count.Value(), 3);
    ASSERT_EQ(ClientSide(), RecordSide());

    // The package with a real prize first: its code must reach the account and no log line.
    {
        auto message = std::make_shared<ClaimMailMessage>();
        message->id = "mail-prize";
        message->metadata.claimable_package_id = "pkg_prize";
        auto claim = ClaimRewardUtils::ClaimPrizePackageFromMessage(message, ReceivedResourcesOrigin::InboxMessage);
        ASSERT_NO_FATAL_FAILURE(Settle(claim, "prize package"));
        ASSERT_TRUE(claim.IsResolved()) << Engine::ErrorMessage(claim.GetError());
        ASSERT_TRUE(log.Contains("prize_codes"));  // the reply was logged, masked
        ASSERT_EQ(ClientSide(), RecordSide());
    }
    // The backend's own refusal: the record's gems go for the one request and come back after it,
    // so an 800 that changed anything on the client shows as a difference after the step.
    const auto withTheRecordsGemsAway = [&](const std::function<void()>& attempt) {
        const int gems = backend->Get("/__test/account_record", {{"id", accountId}})["resources"]["gems"];
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", 0}}}}}});
        attempt();
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", gems}}}}}});
    };
    // Whether a log line since line `from` holds `text`.
    const auto loggedSince = [&](size_t from, const std::string& text) {
        const auto lines = log.Sink().Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return true;
        return false;
    };
    // The record's refusals once each before the seeded run: the gold pass is not bought yet and
    // frost's level-up passes the client's own check.
    withTheRecordsGemsAway([&] {
        const size_t from = log.Sink().Lines().size();
        std::string failure;
        auto done = RuvanLevelUpFlow("frost", [] {}, [&](const std::string& r) { failure = r; }).Execute();
        ASSERT_NO_FATAL_FAILURE(Settle(done, "level-up refused by the record"));
        EXPECT_EQ(failure, "Cannot level up ruvan frost Status: STATUS_NOT_ENOUGH_RESOURCES");
        EXPECT_TRUE(loggedSince(from, "Error: Not enough gems."));
    });
    ASSERT_EQ(ClientSide(), RecordSide());
    withTheRecordsGemsAway([&] {
        const size_t from = log.Sink().Lines().size();
        auto done = BuyGoldPassFlow().Execute();
        ASSERT_NO_FATAL_FAILURE(Settle(done, "gold pass refused by the record"));
        EXPECT_TRUE(loggedSince(from, "Cannot afford!: Not enough gems!"));
        EXPECT_FALSE(ProgressionRoadsManager::HasGoldPass());
    });
    ASSERT_EQ(ClientSide(), RecordSide());

    const std::vector<std::string> packages = {"pkg_1", "pkg_2", "pkg_prize", "pkg_1", "nope"};
    const std::vector<std::string> tickets = {"ticket_1", "ticket_1", "ticket_2"};
    // Every kind of step three times (so that each meets its refusals too), then a few more, in
    // a seeded order.
    std::vector<int> order;
    for (int kind = 0; kind <= 9; ++kind)
        for (int k = 0; k < 3; ++k) order.push_back(kind);
    for (int extra = draw(0, 10); extra > 0; --extra) order.push_back(draw(0, 9));
    std::shuffle(order.begin(), order.end(), random);
    std::set<std::string> ops;
    for (size_t step = 0; step < order.size(); ++step) {
        const int op = order[step];
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        switch (op) {
            case 0: {  // a character road level through the road's claim (reached, not reached, claimed)
                const int level = draw(2, 5);
                ops.insert("road");
                if (ProgressionRoadsManager::ClaimRuvanRoadReward(level, "blaze")) AwaitLobbyIdle("road claim");
                break;
            }
            case 1: {  // the same level sent again past the client's own check: 601
                if (!Road::DidClaimLevelInRaod("blaze", 2)) break;
                auto again = Road::ClaimReward("blaze", 2);
                ASSERT_NO_FATAL_FAILURE(Settle(again, "road claim again"));
                EXPECT_TRUE(again.IsRejected());
                ops.insert("road 601");
                break;
            }
            case 2: {  // a mailbox package, from the mailbox or from the lobby's message pop-up
                auto message = std::make_shared<ClaimMailMessage>();
                message->id = "mail-" + std::to_string(step);
                message->metadata.claimable_package_id = packages[size_t(draw(0, int(packages.size()) - 1))];
                const auto origin = draw(0, 1) ? ReceivedResourcesOrigin::InboxMessage : ReceivedResourcesOrigin::LoginMessage;
                auto claim = ClaimRewardUtils::ClaimPrizePackageFromMessage(message, origin);
                ASSERT_NO_FATAL_FAILURE(Settle(claim, "package " + message->metadata.claimable_package_id));
                EXPECT_EQ(message->metadata.is_claimed, claim.IsResolved());
                ops.insert(claim.IsResolved() ? "package" : "package refused");
                break;
            }
            case 3: {  // tournament stars
                auto message = std::make_shared<ClaimMailMessage>();
                message->id = "mail-" + std::to_string(step);
                message->metadata.ticket_id = tickets[size_t(draw(0, int(tickets.size()) - 1))];
                auto claim = ClaimRewardUtils::ClaimTournamentStarsFromMessage(message, ReceivedResourcesOrigin::InboxMessage);
                ASSERT_NO_FATAL_FAILURE(Settle(claim, "stars"));
                EXPECT_EQ(message->metadata.stars_claimed, claim.IsResolved());
                ops.insert(claim.IsResolved() ? "stars" : "stars refused");
                break;
            }
            case 4: {  // the lobby's box claim: its box count goes down by the one opened
                auto claim = ClaimRewardUtils::ClaimMatchTypeRuvoBox("battle_royale");
                ASSERT_NO_FATAL_FAILURE(Settle(claim, "box"));
                if (claim.IsResolved()) {
                    const int boxes = accounts->GetAccountWithTransaction(false, ReceivedResourcesOrigin::None, {}, false, "")
                                          .MatchesTypeInfo.GetInfoByType("battle_royale")
                                          .Boxes;
                    accounts->ModifyAccount(std::make_shared<AccountSetMatchBoxesTransaction>("battle_royale", boxes - 1));
                }
                ops.insert(claim.IsResolved() ? "box" : "box refused");
                break;
            }
            case 5: {  // a level-up of blaze
                std::string failure;
                bool succeeded = false;
                auto done = RuvanLevelUpFlow("blaze", [&] { succeeded = true; }, [&](const std::string& r) { failure = r; })
                                .Execute();
                ASSERT_NO_FATAL_FAILURE(Settle(done, "level-up"));
                ops.insert(succeeded ? "level-up" : "level-up refused");
                break;
            }
            case 6: {  // the gold pass
                auto done = BuyGoldPassFlow().Execute();
                ASSERT_NO_FATAL_FAILURE(Settle(done, "gold pass"));
                ops.insert("gold pass");
                break;
            }
            case 7: {  // a level-up of frost with the record's gems away: 800 when the client asks
                withTheRecordsGemsAway([&] {
                    std::string failure;
                    bool succeeded = false;
                    auto done = RuvanLevelUpFlow("frost", [&] { succeeded = true; }, [&](const std::string& r) {
                                    failure = r;
                                }).Execute();
                    ASSERT_NO_FATAL_FAILURE(Settle(done, "level-up, gems away"));
                    EXPECT_FALSE(succeeded);
                    ops.insert(failure.find("STATUS_NOT_ENOUGH_RESOURCES") != std::string::npos ? "level-up 800"
                                                                                                 : "level-up refused");
                });
                break;
            }
            case 8: {  // the gold pass with the record's gems away: 800, or 601 once bought
                withTheRecordsGemsAway([&] {
                    const bool had = ProgressionRoadsManager::HasGoldPass();
                    auto done = BuyGoldPassFlow().Execute();
                    ASSERT_NO_FATAL_FAILURE(Settle(done, "gold pass, gems away"));
                    EXPECT_EQ(ProgressionRoadsManager::HasGoldPass(), had);
                    ops.insert(had ? "gold pass 601" : "gold pass 800");
                });
                break;
            }
            default:
                if (draw(0, 1))
                    accounts->CommitTransactions(ReceivedResourcesOrigin::None, {}, false, AccountManager::MENU_SCENE);
                else
                    accounts->CommitTransactions(ReceivedResourcesOrigin::None,
                                                 AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, false, "Mailbox");
                break;
        }
        ASSERT_EQ(ClientSide(), RecordSide());
    }
    std::string tried;
    for (const auto& o : ops) tried += o + "; ";
    std::printf("claims tried: %s\n", tried.c_str());

    accounts->CommitTransactions(ReceivedResourcesOrigin::None, {}, false, AccountManager::MENU_SCENE);
    ASSERT_EQ(accounts->QueuedTransactionCount(), 0u);
    const RuvoAccount played = accounts->Account();
    AccountManager fresh;
    fresh.InitAccount(Login());
    const RuvoAccount reread = fresh.Account();
    EXPECT_EQ(played.Gems, reread.Gems);
    EXPECT_EQ(played.RuvoCoins, reread.RuvoCoins);
    EXPECT_EQ(played.Stars, reread.Stars);
    EXPECT_EQ(played.RuvansResources, reread.RuvansResources);
    EXPECT_EQ(played.MatchesTypeInfo.GetInfoByType("battle_royale").Boxes,
              reread.MatchesTypeInfo.GetInfoByType("battle_royale").Boxes);
    EXPECT_EQ(std::set<std::string>(played.EnabledMatchTypes.begin(), played.EnabledMatchTypes.end()),
              std::set<std::string>(reread.EnabledMatchTypes.begin(), reread.EnabledMatchTypes.end()));
    for (const auto& line : log.Sink().Lines()) ASSERT_EQ(line.text.find(kSecretCode), std::string::npos) << line.text;
}

}  // namespace
}  // namespace Ruvo::Testing
