/*
 * Builds the account from the login reply and carries later gains through a queue of transactions.
 * InitAccount fills the account, makes this manager current and then starts the resolvers and
 * hooks; UpdateWithMatchResults refuses to work until that has finished. GetAccountWithTransaction
 * runs queued transactions on a copy and either returns it as a preview or goes on to announce the
 * differences, trim the queue and replace the account. Match results become transactions by
 * comparison with such a preview, so gains still waiting in the queue are not counted twice. The
 * sign-in method and the viewed lists live apart from this, in PlayerPrefs.
 */
#include "meta/account/AccountManager.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/AccountGainAnnouncements.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeIds.h"
#include "meta/account/AccountManagerHooks.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/IRuvoAccountDataListener.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "meta/account/transactions/RuvanTransactions.h"
#include "meta/account/transactions/SaturatingSum.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::Account {

namespace {

using Harlo::Quindle::Utils::ListenerUtils;
using Kind = AccountGainAnnouncementKind;

// The eleven match types the login reply carries tokens and boxes for ("training" has none).
const char* const LoginMatchTypes[] = {"rooftop_madness", "battle_royale",    "grab_time",      "practice",
                                       "base_busters",    "teleport_royale",  "coin_rush",      "territory_control",
                                       "generated_royale", "quick_and_dirty", "dungeon_royale"};

// An empty list contains nothing here, while the callers take an empty list to mean all types, so
// they have to test for emptiness themselves.
bool Contains(const AccountManager::Types& types, AccountTransactionType type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Cuts the stored text at each comma: "a,b" gives "a" from start 0 and then, with start moved to
// 2, the rest, "b". Text without a comma comes back as a single entry, even when it is empty.
std::vector<std::string> SplitViewed(const std::string& key) {
    std::vector<std::string> out;
    std::string text = Engine::PlayerPrefs::GetString(key, "");
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Leaves the stored text alone when the id is already listed, so the order is that of first
// viewing. An id must not hold a comma, or SplitViewed would read it back as two.
void AppendViewed(const std::string& key, const std::string& id) {
    std::vector<std::string> list = SplitViewed(key);
    if (std::find(list.begin(), list.end(), id) != list.end()) return;
    list.push_back(id);
    std::string joined;
    for (size_t i = 0; i < list.size(); ++i) joined += (i ? "," : "") + list[i];
    Engine::PlayerPrefs::SetString(key, joined);
}

// Runs in the middle of a commit, before the queue and the account are updated, so an exception
// escaping from here would leave the applied transactions queued.
void Enqueue(const AccountGainAnnouncement& announcement, const std::string& scene) {
    Engine::GuardedCall("AccountManager: announcement",
                        [&] { LobbyAnnouncementHooks::EnqueuePendingAnnouncement(announcement, scene); });
}

}  // namespace

const AccountManager::Types AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES = {AccountTransactionType::RuvoCoins,
                                                                                 AccountTransactionType::Gems};

// A newer manager may already be the current one, so the pointer is cleared only while it still
// names this object; otherwise destroying an old manager would hide the new one's account.
AccountManager::~AccountManager() {
    if (_current == this) _current = nullptr;
}

// The whole reply is read before the other overload starts, so a value that does not fit throws
// while the manager is still untouched.
void AccountManager::InitAccount(const nlohmann::json& loginResponse) {
    InitAccount(AccountLoginReply::FromJson(loginResponse));
}

void AccountManager::InitAccount(const AccountLoginReply& reply) {
    const AccountResources& resources = reply.resources;
    // The cached client settings give the links of the release settings. Read first: without
    // them ("Client settings model is not cached yet!") the set-up fails before it changes anything.
    BootstrapSettings* bootstrap = Bootstrap::Settings.get();
    std::optional<Match::ClientSettingsV1> client;
    if (bootstrap) client = Match::ClientSettingsManager::GetCachedClientSettings();

    // The match settings, with the training row the backend does not send.
    std::vector<Match::MatchSettings> settings = reply.models.match_settings_v1;
    settings.push_back(Match::MatchSettingsStore::TrainingLoginRow());
    Match::MatchSettingsStore::SetData(settings);

    // Asked only after SetData, so that the answer rests on this login's rows. The reply's ids are
    // then added without duplicates: automatic a, b and a reply of b, c give a, b, c.
    std::vector<std::string> enabled = Match::MatchSettingsStore::GetAutoUnlockedMatchTypes();
    if (resources.enabled_match_types)
        for (const std::string& id : *resources.enabled_match_types)
            if (std::find(enabled.begin(), enabled.end(), id) == enabled.end()) enabled.push_back(id);

    RuvoAccount account;
    account.Uid = reply.id;
    account.Name = reply.name;
    account.PublicId = reply.public_id;
    account.FirstName = reply.first_name;
    account.LastName = reply.last_name;
    account.Address = reply.address;
    account.RuvoCoins = resources.ruvo_coins;
    account.HasGoldPass = resources.is_goldpass_active;
    account.Stars = resources.stars;
    account.Xp = resources.xp;
    account.RuvoTickets = resources.tickets;
    account.Gems = resources.gems;
    account.Premium = resources.premium;
    account.GoldenTokens = resources.golden_tokens;
    account.HighestStars = resources.highest_stars;
    account.HighestCoins = resources.highest_ruvo_coins;
    account.BigBoxes = resources.big_boxes;
    account.BigBoxCost = reply.big_box_cost;
    account.MatchPasses = reply.match_passes;
    account.EnabledMatchTypes = enabled;

    // Without the economy row the set-up carries on with 0, and UpdateWithMatchResults then adds
    // no tokens for the boxes gained.
    int32_t tokensPerBox = 0;
    if (GQLModelsHelper::MatchBoxEconomySettings)
        tokensPerBox = GQLModelsHelper::MatchBoxEconomySettings->box_token_cost;
    else
        Engine::Log::Error(std::string("AccountManager: the query \"") + GQLModelsHelper::MatchBoxEconomyQuery +
                           "\" gave no row; every match type's TokensPerBox is 0");
    for (const char* id : LoginMatchTypes) {
        // Find gives a pointer into the local account, so the writes below land there. It is used
        // unchecked: an id added to LoginMatchTypes must also be known to MatchesTypeInfo. A token
        // or box count the reply lacks becomes 0.
        AccountMatchTypeInfo* info = account.MatchesTypeInfo.Find(id);
        info->Tokens = resources.match_tokens.Get(id).value_or(0);
        info->Boxes = resources.match_boxes.Get(id).value_or(0);
        info->TokensPerBox = tokensPerBox;
        info->Victories = reply.GetMatchVictories(id);
    }

    _accountBeforeLastestTransactions = account;

    if (resources.ruvan_levels)
        for (const RuvanToLevel& entry : *resources.ruvan_levels)
            account.RuvansResources.UpdateRuvanLevel(entry.name, entry.level);
    if (resources.ruvan_power)
        for (const RuvanToPower& entry : *resources.ruvan_power)
            account.RuvansResources.UpdateRuvanPower(entry.name, entry.power);
    // The unlocks below are written straight to _account, so this assignment has to come before
    // them or it would overwrite them.
    _account = account;
    // A list that is present is taken as it stands, even when empty; only a missing one unlocks
    // the default character, which is then also recorded as viewed.
    if (resources.unlocked_ruvans) {
        for (const std::string& id : *resources.unlocked_ruvans) _account.RuvansResources.SetRuvanUnlocked(id);
    } else {
        _account.RuvansResources.SetRuvanUnlocked(reply.default_ruvan);
        TrySetViewedRuvan(reply.default_ruvan);
    }
    AccountManagerHooks::SetDefaultRuvanId(reply.default_ruvan);

    // Current() changes hands only now, with the account filled, so a failure in the steps above
    // leaves the earlier manager in place.
    _current = this;
    MatchPassesResolver::Initialize(reply.match_passes_max, reply.match_passes_refill_cooldown,
                                    reply.match_passes_seconds_left_to_refill, reply.match_passes_to_gain);
    // The reply gives the seconds left in the cycle, which become a point on the wall clock: 3600
    // means one hour from now.
    MatchTypeRuvoCoinPoolsResolver::Initialize(
        reply.models.account_match_ruvo_coins_pool, reply.models.match_ruvo_coins_pool_size,
        Engine::Time::WallNow() + std::chrono::seconds(reply.ruvo_coin_pool_cycle.seconds_to_next));

    // The same test guarded the read of the client settings, so client holds a value whenever this
    // branch runs. The two conditions must stay the same.
    if (bootstrap) {
        bootstrap->HomePageLink = client->website_link;
        bootstrap->FaqLink = client->faq_link;
        bootstrap->PrivacyPolicyLink = client->privacy_policy_link;
        bootstrap->TermsOfUseLink = client->terms_and_conditions_link;
        bootstrap->ClaimSecretCodeLink = client->claim_secret_code_link;
        bootstrap->SupportEmailAddress = client->support_email_address;
        bootstrap->ClaimPrizePopupText = reply.models.localized_texts.claim_prize_popup;
        bootstrap->HardPrizeDisclaimer = reply.models.localized_texts.hard_prize_disclaimer;
        bootstrap->TournamentClosedRegistrationTimeSpan =
            std::chrono::minutes(reply.models.tournament_settings_v1.closed_registration_duration_minutes);
    }

    AccountManagerHooks::ConvertRoadsAccountData(resources.is_goldpass_active);
    AccountManagerHooks::UpdateRoadsStatus();
    AccountManagerHooks::InitializeSkins(reply.models.ruvan_skins);
    // Set last, so when a step of the first set-up throws, UpdateWithMatchResults goes on refusing
    // results.
    _isInitialized = true;
}

void AccountManager::ModifyAccount(std::shared_ptr<const IAccountTransaction> transaction) {
    // A null transaction is dropped here, which lets the loops over the queue use each entry
    // unchecked.
    if (transaction) _transactions.push_back(std::move(transaction));
}

// Walks the characters of the game data, not those of the account, so without game data the result
// is 0. The sum is kept in 64 bits and narrowed only at the end.
int32_t AccountManager::RuvansPowerOf(const RuvoAccount& account) {
    const Data::GameData* data = Data::GameData::Instance();
    if (!data) return 0;
    int64_t sum = 0;
    for (const auto& ruvan : data->PlayerRuvans())
        sum += account.RuvansResources.GetRuvanResourcesByName(ruvan->RuvanId()).Power;
    return SaturatingSum(sum, "RuvansPower");
}

int32_t AccountManager::CurrentRuvanPowerOf(const RuvoAccount& account) {
    const std::string current = AccountHooks::CurrentRuvanId();
    if (current.empty()) return 0;  // no current character: no power of its own
    return account.RuvansResources.GetRuvanResourcesByName(current).Power;
}

// Each transaction receives the account the one before it returned, so queue order can affect the
// result. With types {RuvoCoins} and a queue of coins then stars, only the coins run and the stars
// stay queued for a later commit.
RuvoAccount AccountManager::GetAccountWithTransaction(bool commit, ReceivedResourcesOrigin origin,
                                                      const Types& types, bool skipAnnouncements,
                                                      const std::string& targetScene) {
    // A snapshot: a transaction queued while these run waits for the next commit.
    const auto queued = _transactions;
    RuvoAccount account = _account.Copy();
    // Raw pointers are enough, because the snapshot keeps a share of each transaction until the
    // function returns, even if the queue is cleared meanwhile.
    std::vector<const IAccountTransaction*> applied;
    for (const auto& transaction : queued) {
        if (!types.empty() && !Contains(types, transaction->Type())) continue;
        account = transaction->Execute(std::move(account));
        applied.push_back(transaction.get());
    }
    if (!commit) return account;

    // Needs the old account beside the new one, so it must run before _account is replaced.
    Announce(_account, account, origin, types, skipAnnouncements, targetScene);
    // Matches by object and not by type, so a transaction queued while the others ran stays, even
    // when its type was covered by this commit.
    std::erase_if(_transactions, [&](const auto& t) {
        return std::find(applied.begin(), applied.end(), t.get()) != applied.end();
    });
    _account = account;
    AccountManagerHooks::UpdateRoadsStatus();
    // Told last, so a listener that reads the account or the queue finds the committed state.
    ListenerUtils::ExecuteListener<IRuvoAccountDataListener>(
        [](IRuvoAccountDataListener& listener) { listener.AccountTransactionsCommitted(); });
    return account;
}

void AccountManager::Announce(const RuvoAccount& before, const RuvoAccount& after, ReceivedResourcesOrigin origin,
                              const Types& types, bool skipAnnouncements, const std::string& targetScene) const {
    // The box and token change of the lobby's match type, whatever the skipping says.
    const std::string lobbyType = Infrastructure::Services::MatchContext::LobbySelectedMatchTypeId();
    // Find gives null for a lobby type the account does not know, and the block is then skipped.
    if (const AccountMatchTypeInfo* now = after.MatchesTypeInfo.Find(lobbyType)) {
        const AccountMatchTypeInfo* was = before.MatchesTypeInfo.Find(lobbyType);
        // Either count rising is enough, since tokens can fall as a box is gained: 2 boxes and 80
        // tokens may become 3 and 30. The announcement carries the new totals, not the
        // differences.
        if (now->Boxes > was->Boxes || now->Tokens > was->Tokens) {
            AccountGainAnnouncement a;
            a.Kind = Kind::MatchBoxesAndTokensUpdate;
            a.MatchType = lobbyType;
            a.Boxes = now->Boxes;
            a.Tokens = now->Tokens;
            Enqueue(a, MENU_SCENE);
        }
    }
    // With no types named, skipping covers everything. Without this return, the test below would
    // find no type in the empty list and let every gain through.
    if (skipAnnouncements && types.empty()) return;
    auto wanted = [&](AccountTransactionType type) { return !skipAnnouncements || !Contains(types, type); };
    // Announces rises only: a delta of 0 or less, as after spending, is dropped. The target is the
    // new total for gems, coins and power, while stars and Xp pass 0.
    auto gain = [&](Kind kind, AccountTransactionType type, int64_t delta, int32_t target, const std::string& scene) {
        if (!wanted(type) || delta < 1) return;
        AccountGainAnnouncement a;
        a.Kind = kind;
        a.Delta = SaturatingSum(delta, "announced gain");
        a.ResourceTarget = target;
        a.Origin = origin;
        Enqueue(a, scene);
    };
    using T = AccountTransactionType;
    gain(Kind::StarsGained, T::Stars, int64_t(after.Stars) - before.Stars, 0, targetScene);
    gain(Kind::XpGained, T::Xp, int64_t(after.Xp) - before.Xp, 0, targetScene);
    gain(Kind::GemsGained, T::Gems, int64_t(after.Gems) - before.Gems, after.Gems, targetScene);
    gain(Kind::RuvoCoinsGained, T::RuvoCoins, int64_t(after.RuvoCoins) - before.RuvoCoins, after.RuvoCoins,
         targetScene);
    // Splits the power gain between the current character and the others. If the current one goes
    // from 40 to 45 and the total from 100 to 112, the rest goes from 60 to 67, giving gains of 5
    // and 7. Both accounts are read with the character selected now, so switching characters is
    // not itself taken for a gain.
    const int64_t oldCurrent = CurrentRuvanPowerOf(before);
    const int64_t oldRest = int64_t(RuvansPowerOf(before)) - oldCurrent;
    const int64_t newCurrent = CurrentRuvanPowerOf(after);
    const int64_t newRest = int64_t(RuvansPowerOf(after)) - newCurrent;
    gain(Kind::CurrentRuvanPowerGained, T::RuvanAddPower, newCurrent - oldCurrent, static_cast<int32_t>(newCurrent),
         MENU_SCENE);
    gain(Kind::RestOfRuvansPowerGained, T::RuvanAddPower, newRest - oldRest, SaturatingSum(newRest, "power"),
         MENU_SCENE);
}

void AccountManager::CommitTransactions(ReceivedResourcesOrigin origin, const Types& types, bool skipAnnouncements,
                                        const std::string& targetScene) {
    GetAccountWithTransaction(true, origin, types, skipAnnouncements, targetScene);
}

void AccountManager::CommitTransactionsWithoutAnnouncements() {
    // The queue is emptied before the first Execute, so a transaction queued during the loop waits
    // for the next commit.
    const auto queued = std::exchange(_transactions, {});
    RuvoAccount account = _account.Copy();
    for (const auto& transaction : queued) account = transaction->Execute(std::move(account));
    _account = account;
}

void AccountManager::ClearTransactions(const Types& types) {
    if (types.empty()) {
        _transactions.clear();
        return;
    }
    std::erase_if(_transactions, [&](const auto& t) { return Contains(types, t->Type()); });
}

void AccountManager::UpdateWithMatchResults(const ClientMatchResultsResponse& results) {
    if (!_isInitialized) {
        Engine::Log::Error("AccountManager is not initialize! cannot use 'UpdateWithMatchResults'.");
        return;
    }
    MatchPassesResolver::UpdateSecondsToNextRefill(results.seconds_to_next_pass);
    // Written before the preview is made, so the preview and the snapshot kept from it already
    // carry the new pass count.
    _account.MatchPasses = results.match_passes_after;
    const std::string matchType = Infrastructure::Services::MatchContext::LastStartedMatchTypeId();
    // The results hold totals after the match, so they are compared with the account as it will be
    // once the queue is applied. With Xp 100 and a queued gain of 20, the preview has 120 and a
    // result of 150 queues 30; measured from _account it would queue 50 and end at 170.
    const RuvoAccount preview =
        GetAccountWithTransaction(false, ReceivedResourcesOrigin::Match, {}, false, MENU_SCENE);
    _accountBeforeLastestTransactions = preview;
    const AccountMatchTypeInfo info = preview.MatchesTypeInfo.GetInfoByType(matchType);

    if (results.stars > 0) ModifyAccount(std::make_shared<AccountAddStarsTransaction>(results.stars));
    // Either kind of Xp opens this branch, but the amount comes from the total after the match,
    // not from adding the two.
    if (results.xp > 0 || results.xp_from_kills > 0)
        ModifyAccount(std::make_shared<IncrementAccountXpTransaction>(
            SaturatingSum(int64_t(results.player_xp_after) - preview.Xp, "Xp delta")));
    if (results.ruvo_coins > 0) ModifyAccount(std::make_shared<AccountAddRuvoCoinsTransaction>(results.ruvo_coins));
    if (results.boxes_after > info.Boxes || results.tokens_after > info.Tokens) {
        const int32_t boxesDelta = SaturatingSum(int64_t(results.boxes_after) - info.Boxes, "Boxes delta");
        // Tokens turned into boxes are added back to get the amount earned. With 100 tokens per
        // box, going from 2 boxes and 80 tokens to 3 and 30 gives 30 + 1 * 100 - 80 = 50 tokens
        // and a box delta of 1.
        const int64_t tokensDelta = int64_t(results.tokens_after) + int64_t(boxesDelta) * info.TokensPerBox - info.Tokens;
        ModifyAccount(std::make_shared<AccountRuvoTokensTransaction>(
            matchType, SaturatingSum(tokensDelta, "Tokens delta"), boxesDelta));
    }
}

void AccountManager::SetRuvanResourcesDataManually(const std::string& ruvanId, int32_t level, int32_t power,
                                                   bool isUnlocked) {
    // A level or power of 0 or below means no change, so this method cannot reset either of them.
    // Nothing shows in the account until a commit.
    if (level > 0) ModifyAccount(std::make_shared<SetRuvanLevelAccountTransaction>(ruvanId, level));
    if (power > 0) ModifyAccount(std::make_shared<SetRuvanPowerAccountTransaction>(ruvanId, power));
    if (isUnlocked)
        ModifyAccount(std::make_shared<UnlockRuvanAccountTransaction>(ruvanId, ReceivedResourcesOrigin::None));
}

// Adds up the queued values instead of running the transactions, so only AccountAddGemsTransaction
// entries count; a new transaction type that changes gems has to be added here.
int32_t AccountManager::GetGemsAccountIncludingTransactions() const {
    int64_t gems = _account.Gems;
    for (const auto& t : _transactions)
        if (const auto* add = dynamic_cast<const AccountAddGemsTransaction*>(t.get())) gems += add->GetValue();
    return SaturatingSum(gems, "Gems");
}

void AccountManager::ReduceMatchPass() {
    if (_account.MatchPasses <= 0) {
        Engine::Log::Error("Account already has 0 match passes");
        return;
    }
    _account.MatchPasses -= 1;
    // Called after the count has dropped, so an installed hook that reads the account sees the new
    // number.
    AccountManagerHooks::RegisterMatchPassesFullNotification();
}

// FirstSignIn is never stored: it is the answer when the preference holds neither of the two known
// methods.
UserSignInStatus AccountManager::GetSignInStatus() {
    const std::string method = Engine::PlayerPrefs::GetString(SIGN_IN_METHOD_KEY, "");
    if (method == SIGN_IN_METHOD_NATIVE) return UserSignInStatus::Native;
    if (method == SIGN_IN_METHOD_LOCAL) return UserSignInStatus::Local;
    return UserSignInStatus::FirstSignIn;
}

void AccountManager::SetSignInStatus(UserSignInStatus status) {
    switch (status) {
        case UserSignInStatus::Native: Engine::PlayerPrefs::SetString(SIGN_IN_METHOD_KEY, SIGN_IN_METHOD_NATIVE); return;
        case UserSignInStatus::Local: Engine::PlayerPrefs::SetString(SIGN_IN_METHOD_KEY, SIGN_IN_METHOD_LOCAL); return;
        // This case and the default log and then leave the switch, so the local method is stored
        // and GetSignInStatus answers Local afterwards.
        case UserSignInStatus::FirstSignIn: Engine::Log::Error("Unknown sign in status FirstSignIn"); break;
        default: Engine::Log::Error("Unknown sign in status " + std::to_string(static_cast<int>(status))); break;
    }
    Engine::PlayerPrefs::SetString(SIGN_IN_METHOD_KEY, SIGN_IN_METHOD_LOCAL);
}

std::vector<std::string> AccountManager::GetViewedRuvans() { return SplitViewed(VIEWED_RUVANS_PREF_KEY); }
std::vector<std::string> AccountManager::GetViewedSkins() { return SplitViewed(VIEWED_RUVAN_SKINS_PREF_KEY); }

void AccountManager::TrySetViewedRuvan(const std::string& ruvanId) { AppendViewed(VIEWED_RUVANS_PREF_KEY, ruvanId); }

void AccountManager::TrySetViewedRuvanSkin(const std::string& skinId) {
    // Until the skins' owner installs its hook, no skin counts as unlocked and nothing is
    // recorded.
    if (skinId.empty() || !AccountManagerHooks::IsSkinUnlockedForRuvan(skinId)) return;
    AppendViewed(VIEWED_RUVAN_SKINS_PREF_KEY, skinId);
}

}  // namespace Ruvo::Account
