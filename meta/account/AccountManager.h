#pragma once
// The client's account and the queue of account transactions not yet applied to it. Reward
// paths queue transactions (ModifyAccount); the screen that shows the gains commits them: a
// commit applies the queued transactions it covers, in order, to a copy of the account, takes
// them off the queue, queues the lobby announcements of the gains and then makes the copy the
// account. A preview applies them the same way and changes nothing. Apart from the login
// set-up only the direct setters write fields of the account itself (a backend reply that
// carries the new value). One manager per run of the client start-up; main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/core/data/ClientMatchResults.h"
#include "meta/account/AccountLoginReply.h"
#include "meta/account/IAccountTransaction.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/RuvoAccount.h"

namespace Ruvo::Account {

enum class UserSignInStatus { FirstSignIn = 0, Local = 1, Native = 2 };

class AccountManager {
public:
    using Types = std::vector<AccountTransactionType>;

    static const Types COINS_AND_GEMS_TRANSACTION_TYPES;
    static constexpr const char* VIEWED_RUVANS_PREF_KEY = "ViewedRuvans";
    static constexpr const char* VIEWED_RUVAN_SKINS_PREF_KEY = "ViewedRuvanSkins";
    static constexpr const char* SIGN_IN_METHOD_KEY = "SignInMethod";
    static constexpr const char* SIGN_IN_METHOD_NATIVE = "native";
    static constexpr const char* SIGN_IN_METHOD_LOCAL = "local";
    static constexpr const char* MENU_SCENE = "Menu";

    AccountManager() = default;
    ~AccountManager();
    AccountManager(const AccountManager&) = delete;
    AccountManager& operator=(const AccountManager&) = delete;

    // The manager whose account the client shows: the one that ran InitAccount last, while it
    // lives (each run of the client start-up makes and initialises a new one); null before.
    static AccountManager* Current() { return _current; }

    bool IsInitialized() const { return _isInitialized; }
    // Copies.
    RuvoAccount Account() const { return _account; }
    RuvoAccount AccountBeforeLastestTransactions() const { return _accountBeforeLastestTransactions; }

    // Builds the account from the login reply (see the .cpp for the steps). The JSON form reads
    // the reply first and fails, naming the key, on a value that does not fit.
    void InitAccount(const AccountLoginReply& loginResponse);
    void InitAccount(const nlohmann::json& loginResponse);

    // Appends a transaction to the queue; nothing else happens.
    void ModifyAccount(std::shared_ptr<const IAccountTransaction> transaction);

    // The account with the queued transactions applied (only those of `types` when it is not
    // empty). With `commit` false nothing else happens. With `commit` true: the box and token
    // announcement of the lobby-selected match type, the gain announcements (all of them; with
    // `skipAnnouncements` only those of kinds outside `types`, none when `types` is empty), the
    // applied transactions off the queue, the new account in place, the roads updated and
    // every IRuvoAccountDataListener told.
    RuvoAccount GetAccountWithTransaction(bool commit, ReceivedResourcesOrigin origin, const Types& types,
                                          bool skipAnnouncements, const std::string& targetScene);
    void CommitTransactions(ReceivedResourcesOrigin origin, const Types& types, bool skipAnnouncements,
                            const std::string& targetScene);
    // Applies the whole queue and takes it off; no announcement, no listener, no roads update.
    void CommitTransactionsWithoutAnnouncements();
    // Every queued transaction of `types` off the queue; all of them when `types` is empty.
    void ClearTransactions(const Types& types = {});
    size_t QueuedTransactionCount() const { return _transactions.size(); }
    const std::vector<std::shared_ptr<const IAccountTransaction>>& QueuedTransactions() const { return _transactions; }

    // A match's results: the refill time and the passes at once, the gains as transactions.
    void UpdateWithMatchResults(const ClientMatchResultsResponse& results);
    // Queues a set-level (level > 0), a set-power (power > 0) and an unlock transaction.
    void SetRuvanResourcesDataManually(const std::string& ruvanId, int32_t level, int32_t power, bool isUnlocked);

    // Gems plus every queued gem gain.
    int32_t GetGemsAccountIncludingTransactions() const;
    // The power of every player character of the game data in the current account.
    int32_t GetRuvansPower() const { return RuvansPowerOf(_account); }

    // Direct setters (a backend reply carries the new value).
    void UpdateName(const std::string& name) { _account.Name = name; }
    void SetMatchPasses(int32_t count) { _account.MatchPasses = count; }
    void SetBigBoxes(int32_t count) { _account.BigBoxes = count; }
    void SetGems(int32_t gems) { _account.Gems = gems; }
    void SetRuvoCoins(int32_t coins) { _account.RuvoCoins = coins; }
    // One pass less ("Account already has 0 match passes" at 0 or below).
    void ReduceMatchPass();

    // Local records in the preference store.
    static UserSignInStatus GetSignInStatus();
    static void SetSignInStatus(UserSignInStatus status);
    static std::vector<std::string> GetViewedRuvans();
    static std::vector<std::string> GetViewedSkins();
    static void TrySetViewedRuvan(const std::string& ruvanId);
    static void TrySetViewedRuvanSkin(const std::string& skinId);

    // The sum of the player characters' power in `account`; the current character's power.
    static int32_t RuvansPowerOf(const RuvoAccount& account);
    static int32_t CurrentRuvanPowerOf(const RuvoAccount& account);

private:
    void Announce(const RuvoAccount& before, const RuvoAccount& after, ReceivedResourcesOrigin origin,
                  const Types& types, bool skipAnnouncements, const std::string& targetScene) const;

    static inline AccountManager* _current = nullptr;

    bool _isInitialized = false;
    RuvoAccount _account;
    RuvoAccount _accountBeforeLastestTransactions;
    std::vector<std::shared_ptr<const IAccountTransaction>> _transactions;
};

}  // namespace Ruvo::Account
