#pragma once
// The daily bonus: a free box the backend makes available once per period. The client keeps
// whether it can be claimed now and when it becomes available next, loads that once per
// account ("get_account_daily_bonus_data") and claims it ("claim_daily_bonus"); a real-time
// wait makes it available again when its time comes, without a new load. The claim changes
// nothing on the account: its caller plays the bundle through the gain flow. Client only,
// main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "engine/core/Promise.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class DailyBonusManager {
public:
    struct AutoFlag {
        bool is_active = false;
        float seconds_to_activate = 0;
        QUINDLE_FIELDS(AutoFlag, is_active, seconds_to_activate)
    };
    struct GetDailyBonusDataResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
        AutoFlag bonus_flag;
        QUINDLE_FIELDS_DERIVED(GetDailyBonusDataResponse, BaseQuindleLobbyResponse, bonus_flag)
    };
    struct ClaimDailyBonysResponse : Account::ClaimResponse {
        float seconds_to_next_reset = 0;
        QUINDLE_FIELDS_DERIVED(ClaimDailyBonysResponse, Account::ClaimResponse, seconds_to_next_reset)
    };
    struct GetDailyBonusDataRequest
        : Harlo::Quindle::Lobby::QuindleLobbyRequestOf<GetDailyBonusDataRequest, GetDailyBonusDataResponse> {
        GetDailyBonusDataRequest() : QuindleLobbyRequestOf("get_account_daily_bonus_data") {}
        QUINDLE_NO_FIELDS(GetDailyBonusDataRequest)
    };
    struct ClaimDailyBonusRequest
        : Harlo::Quindle::Lobby::QuindleLobbyRequestOf<ClaimDailyBonusRequest, ClaimDailyBonysResponse> {
        ClaimDailyBonusRequest() : QuindleLobbyRequestOf("claim_daily_bonus") {}
        QUINDLE_NO_FIELDS(ClaimDailyBonusRequest)
    };

    class IClaimDailyRewardListener {
    public:
        virtual ~IClaimDailyRewardListener() = default;
        virtual void OnDailyBoxClaimed(const Account::RuvoResourceBundle& bundle) = 0;
    };

    // Loads the state once per account (again after AllowReinitialization, or after a load
    // that failed).
    static Engine::Promise<void> Initialize();
    static void AllowReinitialization() { _initialized = false; }
    static Engine::Promise<void> GetDailyBonusData();
    // Rejects with "Must initialize first" before Initialize, sending nothing.
    static Engine::Promise<Account::RuvoResourceBundle> ClaimDailyBonus();

    static bool IsAvailable() { return _isAvailable; }
    // When the box becomes (or became) available: seconds on the runtime's real clock.
    static double NextActivationTime() { return _nextActivationTime; }
    // Seconds until then, 0 when past.
    static double SecondsToActivation();
    // The daily box's timer: empty while available, else the time left as "hh:mm:ss" (the
    // hours part 0 to 23).
    static std::string TimerText();
    static bool IsInitialized() { return _initialized; }

    static void ResetForNewRuntime();

private:
    static void WaitUntilAvailable();

    static inline double _nextActivationTime = 0;
    static inline bool _isAvailable = false;
    static inline bool _initialized = false;
    static inline uint64_t _waitGeneration = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Shop
