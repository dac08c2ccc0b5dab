#pragma once
// The player's reminders as the phone's local notifications: when the match passes are full
// again, when the daily bonus can be collected and when an entered tournament starts. While the
// game runs the reminders are only kept pending here (at most one per id); they are handed to
// the platform when the application goes to the background or quits, and everything handed over
// is cancelled when it comes back. The backend table "push_notifications_data" switches them.
// One persistent component; main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/query/GQLResponse.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::PushNotifications {

class LocalNotificationsManager : public Engine::Component {
public:
    static constexpr const char* DEFAULT_CHANNEL_ID = "default_channel";
    static constexpr int MATCH_PASSES_FULL_NOTIFICTION_ID = 1000;
    static constexpr int DAILY_BONUS_READY_NOTIFICTION_ID = 2000;
    static constexpr int TOURNAMENT_STARTED_NOTIFICATION_ID = 3000;
    static constexpr const char* LoadQuery = "from push_notifications_data";
    static constexpr const char* NoDataError = "Push notification backend data not found";

    struct PushNotificationsBackendData {
        bool is_enabled = false;
        bool match_passes_full_enabled = false;
        bool daily_box_enabled = false;
        bool tournament_started_enabled = false;
        QUINDLE_FIELDS(PushNotificationsBackendData, is_enabled, match_passes_full_enabled, daily_box_enabled,
                       tournament_started_enabled)
    };
    struct PendingNotificationData {
        double ClientFireTime = 0;  // game time, seconds
        std::string DescriptionSubString;
    };
    using LoadReply = Harlo::Quindle::GQL::GQLResponse<PushNotificationsBackendData>;

    // What the reminders read of the neighbours. The defaults read the account's match passes,
    // the daily bonus and the tournament store.
    struct MatchPassesState {
        int max = 0;
        int held = 0;
        int refillBonus = 0;
        double secondsToNextRefill = 0;
        double refillCooldown = 0;
    };
    struct TournamentStart {
        std::string name;
        bool isStarted = false;
        double secondsToStart = 0;
    };
    struct Sources {
        // None without an account.
        std::function<std::optional<MatchPassesState>()> matchPasses;
        // None while the bonus is available now.
        std::function<std::optional<double>()> secondsToDailyBonus;
        // The open tournaments the player is registered in, in list order.
        std::function<std::vector<TournamentStart>()> registeredTournaments;
        // Sends the load query; the default asks the lobby.
        std::function<Engine::Promise<LoadReply>(const std::string& query)> query;
    };
    static Sources& Neighbours();
    static Sources DefaultSources();

    static LocalNotificationsManager* Instance() { return _instance.Get(); }
    // The live instance, made on a persistent object when there is none.
    static LocalNotificationsManager* CreatePersistent();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The shared load: the existing promise while there is one, else a new query. A reply
    // without rows rejects with NoDataError and is forgotten, as is a failed query, so the next
    // call asks again.
    Engine::Promise<void> Initialize();
    // The next Initialize loads again (before an account swap).
    void AllowReinitialization() {
        _loadDataPromise.reset();
        ++_loadGeneration;
    }

    void RegisterNotification(int id, double seconds, const std::string& descriptionSubStr);
    void RegisterMatchPassesFullNotification();
    void RegisterNextDailyBoxNotification();
    void RegisterAllTournamentsStartedNotification();
    void RegisterSpecificTournamentStartedNotification(double secondsToStart, const std::string& tournamentName);
    void CancelAllNotifications();
    void SchedulePendingNotifications();

    // The title and text of an id (empty, with a logged error, for an unknown one).
    static std::pair<std::string, std::string> TextsOf(int id, const std::string& descriptionSubStr);
    // Seconds until the passes are full (id 1000's delay).
    static double SecondsUntilPassesFull(const MatchPassesState& passes);

    const std::map<int, PendingNotificationData>& PendingNotifications() const { return _pendingNotificationsById; }
    bool IsEnabled() const { return _isEnabled; }

    static void ResetForTesting();

private:
    void HandleLoadReply(const LoadReply& reply);

    static inline Engine::Handle<LocalNotificationsManager> _instance;
    bool _isEnabled = false;
    bool _matchPassesFullEnabled = false;
    bool _dailyBoxEnabled = false;
    bool _tournamentStartedEnabled = false;
    std::optional<Engine::Promise<void>> _loadDataPromise;
    uint64_t _loadGeneration = 0;
    std::map<int, PendingNotificationData> _pendingNotificationsById;
};

}  // namespace Ruvo::PushNotifications
