/*
 * Keeps the refill timer as an absolute due time on the game clock, so the time left is worked out
 * on demand and nothing has to count down. Backend figures set that due time; the live feed
 * routine compares it with the clock every second, writes refilled passes to the current account
 * and then tells its subscribers. All state is static and shared by every caller, and one
 * component at a time runs the feed.
 */
#include "meta/account/MatchPassesResolver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "meta/account/AccountManager.h"

namespace Ruvo::Account {

namespace {

[[maybe_unused]] const bool g_resetRegisteredMatchPassesResolver = [] {
    Engine::Runtime::AddResetHandler("MatchPassesResolver", [] { MatchPassesResolver::ResetForTesting(); });
    return true;
}();

double Now() { return Engine::Time::GameTime(); }

// A count of seconds that fits an int (the login reply's float seconds may be any size).
int ClampToInt(double seconds) {
    return static_cast<int>(std::clamp(seconds, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

void MatchPassesResolver::Initialize(int matchPassesMax, float refillCooldown, float secondsToNextRefill,
                                     int refillPassesBonus) {
    _matchPassesMax = matchPassesMax;
    _refillCooldown = refillCooldown;
    _refillPassesBonus = refillPassesBonus;
    _nextRefillTime = Now() + secondsToNextRefill;
}

// Moves only the due time; the limit, cooldown and refill amount from Initialize stay in force.
void MatchPassesResolver::UpdateSecondsToNextRefill(int secondsToNextRefill) {
    _nextRefillTime = Now() + secondsToNextRefill;
}

int MatchPassesResolver::SecondsToNextRefill() {
    return ClampToInt(std::ceil(_nextRefillTime - Now()));
}

std::string MatchPassesResolver::TimeToNextRefillText() {
    // Rounds down where SecondsToNextRefill rounds up: with 3725.9 seconds left this shows
    // 1:02:05, while that method returns 3726.
    const long long s = std::max(0, ClampToInt(std::floor(_nextRefillTime - Now())));
    const long long hours = s / 3600;
    const long long minutes = (s - 3600 * hours) / 60;
    const long long seconds = s % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds);
    return text;
}

bool MatchPassesResolver::AreMatchPassesFull() {
    AccountManager* manager = AccountManager::Current();
    // Without an account manager the passes count as not full.
    return manager && manager->Account().MatchPasses >= _matchPassesMax;
}

void MatchPassesResolver::UserEnteredMatch() {
    AccountManager* manager = AccountManager::Current();
    if (manager && manager->Account().MatchPasses != 0) manager->ReduceMatchPass();
}

void MatchPassesResolver::ResolveRuvoCoinMatchPasses() {
    if (Now() < _nextRefillTime) return;
    if (AccountManager* manager = AccountManager::Current()) {
        // Added as long long so that a large count cannot overflow before the limit is applied.
        // With 8 passes, a bonus of 4 and a limit of 10, the account ends at 10.
        const long long refilled = static_cast<long long>(manager->Account().MatchPasses) + _refillPassesBonus;
        manager->SetMatchPasses(static_cast<int>(std::min<long long>(refilled, _matchPassesMax)));
    }
    // Counts from the old due time, not from now, so late ticks do not shift the schedule. After
    // several missed cooldowns each call grants one refill until the due time is ahead again.
    _nextRefillTime += _refillCooldown;
}

Engine::Routine MatchPassesResolver::LiveFeed() {
    for (;;) {
        // The refill comes before the callbacks, so subscribers read the updated passes and timer.
        // The first pass runs without waiting a second.
        ResolveRuvoCoinMatchPasses();
        LiveFeedUpdate.InvokeGuarded("MatchPassesResolver live feed");
        co_await Engine::WaitForSeconds{1.0f};
    }
}

void MatchPassesResolver::ActivateLiveFeedStatus(Engine::Component* runner) {
    if (IsLiveFeedRunning()) {
        Engine::Log::Error("Live feed already running");
        return;
    }
    if (!runner) return;
    _liveFeedRunner = runner;
    _liveFeed = runner->StartRoutine(LiveFeed());
}

void MatchPassesResolver::DeactivateLiveFeedStatus(Engine::Component* runner) {
    // Only the component that started the feed can end it, so a late call from another one leaves
    // the running feed alone.
    if (!_liveFeed.Valid() || runner != _liveFeedRunner) return;
    if (runner && _liveFeed.IsRunning()) runner->StopRoutine(_liveFeed);
    _liveFeed = {};
    _liveFeedRunner = nullptr;
}

bool MatchPassesResolver::IsLiveFeedRunning() { return _liveFeed.Valid() && _liveFeed.IsRunning(); }

void MatchPassesResolver::ResetForTesting() {
    _matchPassesMax = 0;
    _refillPassesBonus = 0;
    _nextRefillTime = 0.0;
    _refillCooldown = 0.0f;
    _liveFeedRunner = nullptr;
    _liveFeed = {};
    LiveFeedUpdate.Clear();
}

}  // namespace Ruvo::Account
