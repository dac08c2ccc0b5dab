/*
 * Turns reminders into platform notifications in two stages. Initialize loads the switches from
 * the backend, and HandleLoadReply then registers reminders from the values that Neighbours()
 * supplies. Registering only writes to the pending map, with a fire time in game seconds. Losing
 * focus, pausing or quitting converts those entries to wall-clock notifications and empties the
 * map; regaining focus or resuming cancels what the platform holds. The registering methods read
 * the switches, so those must be set first.
 */
#include "services/notifications/LocalNotificationsManager.h"

#include <chrono>
#include <cmath>

#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalNotifications.h"
#include "meta/account/AccountManager.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/shop/DailyBonusManager.h"
#include "meta/tournaments/TournamentDataUtils.h"

namespace Ruvo::PushNotifications {

namespace {

const bool g_resetRegisteredLocalNotificationsManager = (Engine::Runtime::AddResetHandler("LocalNotificationsManager",
                                                                [] { LocalNotificationsManager::ResetForTesting(); }),
                              true);

std::string SecondsText(double seconds) {
    std::string text = std::to_string(seconds);
    // "600.000000" reads as "600"; a fraction keeps its digits.
    if (text.find('.') != std::string::npos) {
        // The check for a point keeps text without one, such as "600", from losing its own zeros;
        // "12.500000" becomes "12.5".
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

// Local time, used for the log line alone; 19 characters and the terminator fit the 32-byte
// buffer.
std::string FireTimeText(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

}  // namespace

// Each source is a function that reads its neighbour when called, so a reminder is computed from
// the state at registration and not from when the sources were built.
LocalNotificationsManager::Sources LocalNotificationsManager::DefaultSources() {
    Sources s;
    s.matchPasses = []() -> std::optional<MatchPassesState> {
        using Ruvo::Account::MatchPassesResolver;
        auto* manager = Ruvo::Account::AccountManager::Current();
        if (!manager) return std::nullopt;
        MatchPassesState state;
        state.max = MatchPassesResolver::MatchPassesMax();
        state.held = manager->Account().MatchPasses;
        state.refillBonus = MatchPassesResolver::RefillPassesBonus();
        state.secondsToNextRefill = MatchPassesResolver::SecondsToNextRefill();
        state.refillCooldown = MatchPassesResolver::RefillCooldown();
        return state;
    };
    s.secondsToDailyBonus = []() -> std::optional<double> {
        using Ruvo::OutOfMatch::Screens::Shop::DailyBonusManager;
        if (DailyBonusManager::IsAvailable()) return std::nullopt;
        return DailyBonusManager::SecondsToActivation();
    };
    s.registeredTournaments = [] {
        using Ruvo::OutOfMatch::Screens::Tournaments::TournamentDataUtils;
        std::vector<TournamentStart> starts;
        for (int index : TournamentDataUtils::OpenRegisteredTournamentsListIndices) {
            const auto copy = TournamentDataUtils::GetDataByTournamentIndex(index);
            starts.push_back({copy.Name, copy.IsStarted(), static_cast<double>(copy.SecondsToStart())});
        }
        return starts;
    };
    s.query = [](const std::string& query) {
        auto* lobby = Harlo::Quindle::Lobby::QuindleLobbyClient::Main();
        // A missing lobby becomes a rejected promise, so Initialize handles it on the same path as
        // a failed query.
        if (!lobby) return Engine::Promise<LoadReply>::Rejected("No lobby client to ask for " + query);
        return lobby->GQL<PushNotificationsBackendData>(query);
    };
    return s;
}

// Returns a mutable reference to the one shared set, so a caller can replace single sources;
// ResetForTesting puts the defaults back.
LocalNotificationsManager::Sources& LocalNotificationsManager::Neighbours() {
    static Sources sources = DefaultSources();
    return sources;
}

LocalNotificationsManager* LocalNotificationsManager::CreatePersistent() {
    if (auto* existing = Instance()) return existing;
    auto* object = Engine::GameObject::Create("LocalNotificationsManager");
    Engine::SceneManager::DontDestroyOnLoad(object);
    return object->AddComponent<LocalNotificationsManager>();
}

void LocalNotificationsManager::Awake() {
    // The first component to wake keeps the role; a later one destroys its whole object and leaves
    // the handle untouched.
    if (_instance.Get() && _instance.Get() != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<LocalNotificationsManager>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

void LocalNotificationsManager::OnDestroy() {
    // Only the registered instance clears the handle, so the end of a rejected copy does not hide
    // the live one.
    if (_instance.Get() == this) _instance = nullptr;
}

void LocalNotificationsManager::ResetForTesting() {
    _instance = nullptr;
    Neighbours() = DefaultSources();
}

// Focus loss and pause may both arrive for one move to the background. The first call empties the
// pending map, so the second finds nothing to send twice.
void LocalNotificationsManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        CancelAllNotifications();
    else
        SchedulePendingNotifications();
}

void LocalNotificationsManager::OnApplicationPause(bool paused) {
    if (paused)
        SchedulePendingNotifications();
    else
        CancelAllNotifications();
}

void LocalNotificationsManager::OnApplicationQuit() { SchedulePendingNotifications(); }

Engine::Promise<void> LocalNotificationsManager::Initialize() {
    if (_loadDataPromise) return *_loadDataPromise;
    Engine::Promise<void> load;
    // Stored before the query is sent, so a failure reported while the query call is still running
    // clears it and is not overwritten by it afterwards.
    _loadDataPromise = load;
    // Marks which load a late failure belongs to. If load 1 is dropped by AllowReinitialization
    // (generation 2) and a new one starts (generation 3), the failure of load 1 sees 3 instead of
    // 1 and leaves the new promise in place, while still rejecting its own.
    const uint64_t generation = ++_loadGeneration;
    Engine::Handle<LocalNotificationsManager> self(this);
    // Shared by the three ways a load fails: a rejected query, an error reply and a reply without
    // rows. The promise is forgotten before it is rejected, so a caller that retries from its
    // rejection handler starts a new query.
    auto forget = [self, load, generation](const std::string& message) mutable {
        // A failed load is not handed to later calls: each asks the backend again.
        if (auto* manager = self.Get(); manager && manager->_loadGeneration == generation)
            manager->_loadDataPromise.reset();
        Engine::Log::Error("Notifications: " + message);
        if (load.IsPending()) load.Reject(message);
    };
    Neighbours().query(LoadQuery).Done(
        [self, load, forget](const LoadReply& reply) mutable {
            auto* manager = self.Get();
            if (!manager) return;
            if (reply.IsError()) return forget("query failed: " + reply.error.value_or(""));
            // HandleLoadReply takes the first row unchecked and relies on this test having passed.
            if (reply.count == 0 || !reply.items || reply.items->empty()) return forget(NoDataError);
            manager->HandleLoadReply(reply);
            if (load.IsPending()) load.Resolve();
        },
        [forget](const Engine::Error& error) mutable { forget("query failed: " + Engine::ErrorMessage(error)); });
    return load;
}

// Applies the first row alone. The switches are stored before the registering calls below, which
// read them, and a disabled row ends here with no channel or reminder made.
void LocalNotificationsManager::HandleLoadReply(const LoadReply& reply) {
    const PushNotificationsBackendData& row = reply.items->front();
    _isEnabled = row.is_enabled;
    _matchPassesFullEnabled = row.match_passes_full_enabled;
    _dailyBoxEnabled = row.daily_box_enabled;
    _tournamentStartedEnabled = row.tournament_started_enabled;
    if (!_isEnabled) return;
    Engine::Platform::NotificationChannel channel;
    channel.id = DEFAULT_CHANNEL_ID;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 4;  // high
    channel.showBadge = true;
    channel.enableVibration = true;
    channel.enableLights = false;
    channel.canBypassDnd = false;
    channel.lockScreenVisible = true;
    // The channel is registered under the same id that SchedulePendingNotifications puts on each
    // notification it sends.
    Engine::Platform::LocalNotifications::RegisterChannel(channel);
    // Clears what the platform still holds before the reminders are worked out anew; the pending
    // map is not touched by this.
    CancelAllNotifications();
    RegisterMatchPassesFullNotification();
    RegisterNextDailyBoxNotification();
    RegisterAllTournamentsStartedNotification();
}

// Only the tournament text uses the extra string: the name "Cup" gives "Tournament 'Cup' opened!".
std::pair<std::string, std::string> LocalNotificationsManager::TextsOf(int id, const std::string& descriptionSubStr) {
    switch (id) {
        case MATCH_PASSES_FULL_NOTIFICTION_ID: return {"Match Passes full!", "Come back and play!"};
        case DAILY_BONUS_READY_NOTIFICTION_ID: return {"Daily Bonus!", "Come back and get your reward!"};
        case TOURNAMENT_STARTED_NOTIFICATION_ID:
            return {"Time to spring into action!", "Tournament '" + descriptionSubStr + "' opened!"};
        default: Engine::Log::Error("Unknown notification id " + std::to_string(id)); return {};
    }
}

void LocalNotificationsManager::RegisterNotification(int id, double seconds, const std::string& descriptionSubStr) {
    // Kept as an absolute game time so the remaining delay shrinks while the game runs: registered
    // at 100 for 600 seconds it is due at 700, and handed over at 250 it has 450 left. Registering
    // the same id again replaces the earlier entry.
    _pendingNotificationsById[id] = {Engine::Time::GameTime() + seconds, descriptionSubStr};
    Engine::Log::Info("Notifications: registering " + TextsOf(id, descriptionSubStr).first + " for " +
                      SecondsText(seconds) + " seconds from now");
}

double LocalNotificationsManager::SecondsUntilPassesFull(const MatchPassesState& passes) {
    const int missing = passes.max - passes.held;
    double seconds = passes.secondsToNextRefill;
    // The first refill comes after secondsToNextRefill and the rest take one rounded-up cooldown
    // each. With max 10, held 3, bonus 2, next refill in 100 and cooldown 600, 7 are missing;
    // ceil((7 - 2) / 2) = 3 further refills give 100 + 3 * 600 = 1900 seconds. When one refill is
    // enough, the first wait is the whole answer. The test for a positive bonus also guards the
    // division for direct callers.
    if (passes.refillBonus > 0 && passes.refillBonus < missing)
        seconds += std::ceil(double(missing - passes.refillBonus) / double(passes.refillBonus)) *
                   std::ceil(passes.refillCooldown);
    return seconds;
}

void LocalNotificationsManager::RegisterMatchPassesFullNotification() {
    if (!_matchPassesFullEnabled) return;
    const auto passes = Neighbours().matchPasses();
    // Without an account, or with the passes already at or above the maximum, there is no moment
    // to wait for.
    if (!passes || passes->held >= passes->max) return;
    if (passes->refillBonus <= 0) {
        // No refill ever fills them: nothing to remind of (and no division by zero).
        Engine::Log::Error("Notifications: match passes refill " + std::to_string(passes->refillBonus) +
                           ", no reminder");
        return;
    }
    RegisterNotification(MATCH_PASSES_FULL_NOTIFICTION_ID, SecondsUntilPassesFull(*passes), "");
}

void LocalNotificationsManager::RegisterNextDailyBoxNotification() {
    if (!_dailyBoxEnabled) return;
    const auto seconds = Neighbours().secondsToDailyBonus();
    // An empty value means the bonus can be collected now, so there is nothing to announce later.
    if (!seconds) return;
    RegisterNotification(DAILY_BONUS_READY_NOTIFICTION_ID, *seconds, "");
}

void LocalNotificationsManager::RegisterAllTournamentsStartedNotification() {
    // All tournaments share one id, so of several that have not started, the last in the list is
    // the one left pending.
    for (const TournamentStart& t : Neighbours().registeredTournaments())
        if (!t.isStarted && _tournamentStartedEnabled)
            RegisterNotification(TOURNAMENT_STARTED_NOTIFICATION_ID, t.secondsToStart, t.name);
}

void LocalNotificationsManager::RegisterSpecificTournamentStartedNotification(double secondsToStart,
                                                                               const std::string& tournamentName) {
    if (_tournamentStartedEnabled) RegisterNotification(TOURNAMENT_STARTED_NOTIFICATION_ID, secondsToStart, tournamentName);
}

void LocalNotificationsManager::CancelAllNotifications() {
    Engine::Log::Info("Notifications: canceling all notifications");
    Engine::Platform::LocalNotifications::CancelAll();
}

void LocalNotificationsManager::SchedulePendingNotifications() {
    Engine::Log::Info("Notifications: scheduling all registered notifications...");
    // Taken once, so all entries of this pass are measured against the same moment.
    const double now = Engine::Time::GameTime();
    for (const auto& [id, pending] : _pendingNotificationsById) {
        // An entry whose time has already passed is not sent, and the clearing at the end drops
        // it; one due exactly now goes out with a delay of zero.
        if (pending.ClientFireTime < now) continue;
        const auto [title, text] = TextsOf(id, pending.DescriptionSubString);
        Engine::Platform::LocalNotification n;
        n.channelId = DEFAULT_CHANNEL_ID;
        n.title = title;
        n.text = text;
        // Game time means nothing to the platform, so the remaining seconds are added to the wall
        // clock. Rounding up keeps the notification from firing early: 449.2 seconds left become
        // 450.
        n.fireTime = Engine::Time::WallNow() +
                     std::chrono::seconds(static_cast<long long>(std::ceil(pending.ClientFireTime - now)));
        n.smallIcon = "icon_small";
        n.largeIcon = "icon_large";
        n.color = "white";
        Engine::Log::Info("Notifications: sending notification of " + title + " for " + FireTimeText(n.fireTime));
        Engine::Platform::LocalNotifications::Send(n);
    }
    // Emptied after the hand-over, so the next background or quit event does not send the same
    // reminders again.
    _pendingNotificationsById = {};
}

}  // namespace Ruvo::PushNotifications
