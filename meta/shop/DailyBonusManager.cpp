/*
 * Tracks whether the daily bonus can be claimed and when it next becomes available, measured on
 * the runtime's real clock. Initialize loads the state through GetDailyBonusData and has to be
 * called before ClaimDailyBonus; the load and the claim both set the next activation time. While
 * the bonus is not available, a timed wait is what turns it on. Old waits are not cancelled but
 * outdated by a generation number that each new wait raises.
 */
#include "meta/shop/DailyBonusManager.h"

#include <algorithm>
#include <cstdio>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "meta/shop/ShopBundles.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

namespace {

[[maybe_unused]] const bool g_resetRegisteredDailyBonusManager = [] {
    Engine::Runtime::AddResetHandler("DailyBonusManager", [] { DailyBonusManager::ResetForNewRuntime(); });
    return true;
}();

double Now() { return Engine::Time::RealtimeSinceStartup(); }

}  // namespace

void DailyBonusManager::ResetForNewRuntime() {
    _nextActivationTime = 0;
    _isAvailable = false;
    _initialized = false;
    // Raised, not set back to 0: after a restart from 0 the next wait could get the number of one
    // still running from before the reset, and that one would then count again.
    ++_waitGeneration;
}

double DailyBonusManager::SecondsToActivation() { return std::max(0.0, _nextActivationTime - Now()); }

std::string DailyBonusManager::TimerText() {
    if (_isAvailable) return std::string();
    // The fraction is cut off, so the timer can read 00:00:00 for up to a second before the bonus
    // is available. 3725.9 seconds become 3725 and show as "01:02:05"; 90000 seconds, which is 25
    // hours, show as "01:00:00".
    const auto total = static_cast<int64_t>(SecondsToActivation());
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(total / 3600 % 24),
                  static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    return text;
}

Engine::Promise<void> DailyBonusManager::Initialize() {
    if (_initialized) return Engine::Promise<void>::Resolved();
    // Set before the request goes out, so a second call during the load sends nothing. That call
    // resolves at once, before the data has arrived.
    _initialized = true;
    // A failed load lets the next Initialize try again.
    return GetDailyBonusData().Then([]() -> Engine::Promise<void> { return Engine::Promise<void>::Resolved(); },
                                    [](const Engine::Error& error) -> Engine::Promise<void> {
        _initialized = false;
        return Engine::Promise<void>::Rejected(error);
    });
}

void DailyBonusManager::WaitUntilAvailable() {
    // Taking a new number outdates every earlier wait, so only the latest one can set the flag.
    const uint64_t generation = ++_waitGeneration;
    const double seconds = SecondsToActivation();
    Pemrik::Utils::PromiseUtils::WaitSeconds(static_cast<float>(seconds), nullptr, true).Then([generation] {
        // A later load or claim started its own wait; this one no longer counts.
        if (generation == _waitGeneration) _isAvailable = true;
    });
}

Engine::Promise<void> DailyBonusManager::GetDailyBonusData() {
    using P = Engine::Promise<void>;
    return std::make_shared<GetDailyBonusDataRequest>()->Send().Then(
        [](const GetDailyBonusDataResponse& reply) -> P {
            if (!reply.IsSuccess())
                return P::Rejected("Failed to initialize daily bonus: " + reply.reason.value_or(""));
            _isAvailable = reply.bonus_flag.is_active;
            // The reply's relative seconds become a fixed point in time: 120 seconds received at
            // clock 500 give 620, so at 530 SecondsToActivation returns 90.
            _nextActivationTime = Now() + reply.bonus_flag.seconds_to_activate;
            if (_isAvailable)
                ++_waitGeneration;
            else
                WaitUntilAvailable();
            return P::Resolved();
        },
        [](const Engine::Error& error) -> P {
            Engine::Log::Error("DailyBonusManager: " + Engine::ErrorMessage(error));
            return P::Rejected("Failed to initialize daily bonus");
        });
}

Engine::Promise<Account::RuvoResourceBundle> DailyBonusManager::ClaimDailyBonus() {
    using P = Engine::Promise<Account::RuvoResourceBundle>;
    if (!_initialized) return P::Rejected("Must initialize first");
    return std::make_shared<ClaimDailyBonusRequest>()->Send().Then([](const ClaimDailyBonysResponse& reply) -> P {
        // A refused claim returns before any state changes, so the availability and the timer stay
        // as they were.
        if (!reply.IsSuccess()) return P::Rejected("Failed claiming daily bonus");
        const Account::RuvoResourceBundle bundle =
            Ruvo::Shop::ShopBundles::FromClaim(reply, Account::RuvoBoxSource::Shop, Account::RuvoBoxSizeType::Regular);
        // This time must be set before WaitUntilAvailable, which works out its length from it. The
        // flag is cleared first as well, so that it cannot overwrite what the wait sets.
        _nextActivationTime = Now() + reply.seconds_to_next_reset;
        _isAvailable = false;
        WaitUntilAvailable();
        // Listeners are called after the state has changed, so one that asks for IsAvailable or
        // TimerText sees the new period.
        Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IClaimDailyRewardListener>(
            [&](IClaimDailyRewardListener& l) { l.OnDailyBoxClaimed(bundle); });
        return P::Resolved(bundle);
    });
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
