// Seeded random runs of everything that changes the account, against a reference ledger: each
// queued transaction reaches the account once, when a commit takes it off the queue (a cleared
// one never); previews change nothing; the announced gains are the applied ones. A failure names
// its seed; RUVO_ACCOUNT_SEED=<seed> replays that run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

#include "engine/core/Log.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "meta/account/transactions/RuvanTransactions.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::Account;
using Kind = AccountGainAnnouncementKind;
using T = AccountTransactionType;
using Tx = std::shared_ptr<const IAccountTransaction>;

namespace {

// Source of every random choice in a run. The C++ standard fixes the output of mt19937_64, and
// choices are cut from it by plain modulo, not by std distributions, whose results differ between
// standard libraries. Adding or removing a draw changes what a seed does from there on.
class Draws {
public:
    explicit Draws(uint64_t seed) : _engine(seed) {}
    uint64_t Next() { return _engine(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Coin() { return Below(2) == 0; }
    template <class V>
    const typename V::value_type& Pick(const V& v) { return v[Below(static_cast<int>(v.size()))]; }
    // Zero, small either way, or near a bound.
    int32_t Amount() {
        switch (Below(6)) {
            case 0: return 0;
            case 1: return Below(50) + 1;
            case 2: return -(Below(50) + 1);
            // Below(3) is 0 to 2, so this stays within INT_MAX - 2 to INT_MAX and the next case
            // within INT_MIN to INT_MIN + 2; neither expression can overflow.
            case 3: return INT_MAX - Below(3);
            case 4: return INT_MIN + Below(3);
            default: return Below(2000) - 1000;
        }
    }

private:
    std::mt19937_64 _engine;
};

// Zuko tries a known id in another case, guard is the fixture's NPC, and ghost is an id the
// fixture adds no row for.
const std::vector<std::string> RuvanIds = {"zuko", "kappa", "Zuko", "guard", "ghost"};
const std::vector<std::string> MatchTypeIds = {"coin_rush", "battle_royale", "Coin_Rush", "nope"};
const std::vector<T> AllTypes = {T::Gems,    T::RuvoCoins,   T::Ruvan,     T::RuvanAddPower, T::RuvanSetPower,
                                 T::Xp,      T::Stars,       T::RuvanLevel, T::MatchType,    T::MatchBoxTokens,
                                 T::MatchBoxes, T::Premium, T::Diamonds};

// Both ids are drawn before the kind is chosen, even for kinds that use neither. Run hands the
// same pointer to the manager and to its own queue, so the two queues can be compared by identity.
Tx RandomTransaction(Draws& d) {
    const std::string& ruvan = d.Pick(RuvanIds);
    const std::string& type = d.Pick(MatchTypeIds);
    switch (d.Below(14)) {
        case 0: return std::make_shared<AccountAddGemsTransaction>(d.Amount());
        case 1: return std::make_shared<AccountAddRuvoCoinsTransaction>(d.Amount());
        case 2: return std::make_shared<AccountRuvoCoinsTransaction>(d.Amount());
        case 3: return std::make_shared<AccountAddPremiumTransaction>(d.Amount());
        case 4: return std::make_shared<AccountAddStarsTransaction>(d.Amount());
        case 5: return std::make_shared<IncrementAccountXpTransaction>(d.Amount());
        case 6: return std::make_shared<AccountAddMatchTypeTransaction>(type);
        case 7: return std::make_shared<AccountRuvoTokensTransaction>(type, d.Amount(), d.Below(5) - 1);
        case 8: return std::make_shared<AccountSetMatchBoxesTransaction>(type, d.Amount());
        case 9: return std::make_shared<AccountSetMatchTokensTransaction>(type, d.Amount());
        case 10: return std::make_shared<SetRuvanLevelAccountTransaction>(ruvan, d.Amount());
        case 11: return std::make_shared<SetRuvanPowerAccountTransaction>(ruvan, d.Amount());
        case 12: return std::make_shared<AddRuvanPowerAccountTransaction>(ruvan, d.Amount());
        default: return std::make_shared<UnlockRuvanAccountTransaction>(ruvan, ReceivedResourcesOrigin::RuvoBox);
    }
}

// An empty list means every type, and the last case can produce one too: each of the 13 types is
// kept with a chance of one in three, so about one such draw in 200 keeps none.
AccountManager::Types RandomFilter(Draws& d) {
    switch (d.Below(4)) {
        case 0: return {};
        case 1: return AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES;
        case 2: return {d.Pick(AllTypes)};
        default: {
            AccountManager::Types types;
            for (T t : AllTypes)
                if (d.Below(3) == 0) types.push_back(t);
            return types;
        }
    }
}

// The model's reading of a filter: empty covers everything, otherwise the type must be listed.
// Commits, clears and the skip rule in CheckAnnouncements all rest on it.
bool Covers(const AccountManager::Types& types, T type) {
    return types.empty() || std::find(types.begin(), types.end(), type) != types.end();
}

// Run mirrors each action on a model account and queue, and CheckAnnouncements derives the
// expected announcements from the account before and after a commit. The model applies
// transactions through their own Execute, so a run shows which ones are applied and in what order,
// not whether one computes the right amount.
class AccountConservationTest : public Ruvo::Testing::AccountFixture {
protected:
    // One run; returns false at the first broken rule (the failure says which).
    void Run(uint64_t seed, int steps) {
        Draws d(seed);
        AccountManager manager;
        Login(manager);
        RuvoAccount ledger = manager.Account();  // the account as the rules say it must be
        std::vector<Tx> queue;                    // the queue as the rules say it must be
        Taken();

        for (int step = 0; step < steps && !HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            switch (d.Below(10)) {
                case 0: case 1: case 2: {  // queue
                    Tx t = RandomTransaction(d);
                    manager.ModifyAccount(t);
                    queue.push_back(t);
                    break;
                }
                case 3: case 4: {  // commit
                    const AccountManager::Types types = RandomFilter(d);
                    const bool skip = d.Coin();
                    const auto origin = static_cast<ReceivedResourcesOrigin>(d.Below(12));
                    const RuvoAccount before = manager.Account();
                    RuvoAccount after = before;
                    std::vector<Tx> left;
                    // Works out the expected result before the manager commits. Covered
                    // transactions are applied in queue order, because the outcome can depend on
                    // it once a sum hits a bound; the others keep their order for the queue
                    // comparison at the end of the step.
                    for (const Tx& t : queue) {
                        if (Covers(types, t->Type())) after = t->Execute(after);
                        else left.push_back(t);
                    }
                    const RuvoAccount returned = manager.GetAccountWithTransaction(true, origin, types, skip, "Shop");
                    ledger = after;
                    queue = left;
                    EXPECT_EQ(returned, ledger);
                    CheckAnnouncements(before, ledger, types, skip, origin);
                    break;
                }
                case 5: {  // preview
                    const RuvoAccount before = manager.Account();
                    const auto queued = manager.QueuedTransactions();
                    manager.GetAccountWithTransaction(false, ReceivedResourcesOrigin::Match, RandomFilter(d), d.Coin(),
                                                      "Menu");
                    EXPECT_EQ(manager.Account(), before);
                    EXPECT_EQ(manager.QueuedTransactions(), queued);
                    // Queue, clear and setter steps do not empty the recorder, so an announcement
                    // wrongly made by one of them surfaces here or at the next check that calls
                    // Taken.
                    EXPECT_TRUE(Taken().empty());
                    break;
                }
                case 6: {  // clear
                    const AccountManager::Types types = d.Coin() ? AccountManager::Types{} : RandomFilter(d);
                    manager.ClearTransactions(types);
                    std::erase_if(queue, [&](const Tx& t) { return Covers(types, t->Type()); });
                    break;
                }
                case 7: {  // silent commit
                    for (const Tx& t : queue) ledger = t->Execute(ledger);
                    queue.clear();
                    manager.CommitTransactionsWithoutAnnouncements();
                    EXPECT_TRUE(Taken().empty());
                    break;
                }
                case 8: {  // match results
                    ClientMatchResultsResponse r;
                    r.stars = d.Amount();
                    r.xp = d.Below(3) - 1;
                    r.xp_from_kills = d.Below(3) - 1;
                    r.player_xp_after = d.Amount();
                    r.ruvo_coins = d.Amount();
                    r.tokens_after = d.Amount();
                    r.boxes_after = d.Below(6) - 1;
                    r.match_passes_after = d.Below(6);
                    r.seconds_to_next_pass = d.Below(1000);
                    // The account with everything queued so far applied, which is what the manager
                    // must remember as the state before the match's own transactions. It is built
                    // before those join the model queue below.
                    RuvoAccount preview = ledger;
                    for (const Tx& t : queue) preview = t->Execute(preview);
                    const size_t had = manager.QueuedTransactionCount();
                    manager.UpdateWithMatchResults(r);
                    // Match passes are written straight to the account, not queued, so the ledger
                    // and the remembered state both take the new count at once.
                    ledger.MatchPasses = r.match_passes_after;
                    preview.MatchPasses = r.match_passes_after;
                    EXPECT_EQ(manager.AccountBeforeLastestTransactions(), preview);
                    const auto& now = manager.QueuedTransactions();
                    // Has to end the run: with a shorter queue the unsigned subtraction would wrap
                    // around and the iterator below would point past the end.
                    ASSERT_GE(now.size(), had);
                    EXPECT_LE(now.size() - had, 4u);
                    // The model does not predict the match's transactions. It takes them over from
                    // the manager, and later steps check that they are applied or cleared like the
                    // rest.
                    queue.insert(queue.end(), now.begin() + static_cast<long>(had), now.end());
                    EXPECT_TRUE(Taken().empty());
                    break;
                }
                default: {  // direct setters and the current character
                    const int32_t v = d.Amount();
                    switch (d.Below(7)) {
                        case 0: manager.SetGems(v), ledger.Gems = v; break;
                        case 1: manager.SetRuvoCoins(v), ledger.RuvoCoins = v; break;
                        case 2: manager.SetMatchPasses(v), ledger.MatchPasses = v; break;
                        case 3: manager.SetBigBoxes(v), ledger.BigBoxes = v; break;
                        case 4: manager.UpdateName(std::to_string(v)), ledger.Name = std::to_string(v); break;
                        case 5:
                            manager.ReduceMatchPass();
                            if (ledger.MatchPasses > 0) --ledger.MatchPasses;
                            break;
                        // The temporary vector lives until the end of the statement, so the
                        // reference from Pick is copied in time. A new current character shifts
                        // the split between current and remaining power in later commits.
                        default: current = d.Pick(std::vector<std::string>{"", "zuko", "kappa"}); break;
                    }
                    break;
                }
            }
            EXPECT_EQ(manager.Account(), ledger);
            EXPECT_EQ(manager.QueuedTransactions(), queue);
        }
    }

    // The gains announced by one commit are the gains it applied, each once, where it belongs.
    void CheckAnnouncements(const RuvoAccount& before, const RuvoAccount& after, const AccountManager::Types& types,
                            bool skip, ReceivedResourcesOrigin origin) {
        std::vector<Ruvo::Testing::RecordedAnnouncement> got = Taken();
        // Removes and returns the first announcement of a kind, copying it before erase
        // invalidates the iterator. Whatever is left at the end was a duplicate or not expected,
        // and fails the test.
        auto take = [&](Kind kind) -> std::optional<Ruvo::Testing::RecordedAnnouncement> {
            auto it = std::find_if(got.begin(), got.end(), [&](const auto& r) { return r.announcement.Kind == kind; });
            if (it == got.end()) return std::nullopt;
            auto r = *it;
            got.erase(it);
            return r;
        };
        const auto& nb = after.MatchesTypeInfo.CoinRush;
        const auto& ob = before.MatchesTypeInfo.CoinRush;
        const auto box = take(Kind::MatchBoxesAndTokensUpdate);
        // Boxes and tokens share one announcement, due when either rises, and neither skip nor the
        // filter suppresses it. It carries the new totals, not the gains: from 2 boxes and 8
        // tokens to 3 and 1 it must say 3 and 1.
        EXPECT_EQ(box.has_value(), nb.Boxes > ob.Boxes || nb.Tokens > ob.Tokens);
        if (box) {
            EXPECT_EQ(box->announcement.Boxes, nb.Boxes);
            EXPECT_EQ(box->announcement.Tokens, nb.Tokens);
            EXPECT_EQ(box->scene, "Menu");
        }
        const int64_t oldCurrent = AccountManager::CurrentRuvanPowerOf(before);
        const int64_t newCurrent = AccountManager::CurrentRuvanPowerOf(after);
        const int64_t oldRest = AccountManager::RuvansPowerOf(before) - oldCurrent;
        const int64_t newRest = AccountManager::RuvansPowerOf(after) - newCurrent;
        // The deltas are 64-bit because the difference of two 32-bit values can exceed INT_MAX.
        // The first four rows expect the scene given to the commit, the two power rows expect Menu
        // whatever scene was given.
        const std::vector<std::tuple<Kind, T, int64_t, const char*>> gains = {
            {Kind::StarsGained, T::Stars, int64_t(after.Stars) - before.Stars, "Shop"},
            {Kind::XpGained, T::Xp, int64_t(after.Xp) - before.Xp, "Shop"},
            {Kind::GemsGained, T::Gems, int64_t(after.Gems) - before.Gems, "Shop"},
            {Kind::RuvoCoinsGained, T::RuvoCoins, int64_t(after.RuvoCoins) - before.RuvoCoins, "Shop"},
            {Kind::CurrentRuvanPowerGained, T::RuvanAddPower, newCurrent - oldCurrent, "Menu"},
            {Kind::RestOfRuvansPowerGained, T::RuvanAddPower, newRest - oldRest, "Menu"},
        };
        for (const auto& [kind, type, delta, scene] : gains) {
            // Without skip every gain is due. With skip, an empty filter silences them all and a
            // non-empty one silences the types it lists. Skipping with only RuvanSetPower in the
            // filter still expects power gains, because both power rows are filed under
            // RuvanAddPower.
            const bool wanted = !skip || (!types.empty() && !Covers(types, type));
            const auto a = take(kind);
            EXPECT_EQ(a.has_value(), wanted && delta >= 1) << static_cast<int>(kind) << " delta " << delta;
            if (!a) continue;
            // Going from -5 to INT_MAX the delta is 2147483652, which must be announced as
            // 2147483647.
            EXPECT_EQ(a->announcement.Delta, std::min<int64_t>(delta, INT_MAX));
            EXPECT_EQ(a->announcement.Origin, origin);
            EXPECT_EQ(a->scene, scene);
        }
        EXPECT_TRUE(got.empty()) << got.size() << " announcements too many";
    }
};

// The variable is read as decimal, and text that is not a number gives seed 0. Without it the
// seeds are 24 fixed multiples, 7919 to 190056, so each run of the test repeats the last.
std::vector<uint64_t> Seeds() {
    if (const char* replay = std::getenv("RUVO_ACCOUNT_SEED")) return {std::strtoull(replay, nullptr, 10)};
    std::vector<uint64_t> seeds;
    for (uint64_t s = 1; s <= 24; ++s) seeds.push_back(s * 7919);
    return seeds;
}

}  // namespace

TEST_F(AccountConservationTest, EveryTransactionReachesTheAccountOnceAndItsGainsAreAnnouncedOnce) {
    Engine::ScopedLogCapture quiet;  // unknown ids and saturated sums are logged by design
    std::string list;
    for (uint64_t seed : Seeds()) list += (list.empty() ? "" : " ") + std::to_string(seed);
    std::printf("account conservation seeds: %s (RUVO_ACCOUNT_SEED=<seed> replays one)\n", list.c_str());
    RecordProperty("seeds", list);
    for (uint64_t seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay: RUVO_ACCOUNT_SEED=" + std::to_string(seed) + ")");
        Run(seed, 400);
        // HasFailure looks at the whole test, so stopping here makes the printed seed the first
        // one that failed.
        if (HasFailure()) {
            std::printf("account conservation failed with seed %llu\n", static_cast<unsigned long long>(seed));
            return;
        }
    }
}
