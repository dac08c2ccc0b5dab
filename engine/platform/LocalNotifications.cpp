/*
 * Keeps channels and pending notifications as JSON lists in the player preferences, so both can be
 * read back in a later run, and hands due ones to listeners from a frame hook. Each change loads a
 * whole list, edits it and writes it back. A cached earliest fire time spares the frame check from
 * reading the store. Whatever changes the scheduled list must keep that cache in step, or a
 * notification could fire late. A channel must be registered before Send accepts a notification
 * for it.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Engine::Platform {
namespace {

// A function-local static is built on first use, so the reset handler and the hook functions do
// not depend on initialization order between files.
std::optional<HookId>& Hook() {
    static std::optional<HookId> hook;
    return hook;
}

// The earliest scheduled fire time, kept in memory so the frame check reads the store only
// when something is due. Unknown (not yet read): the store is read once.
struct NextDueCache {
    // Known with no time means that nothing is scheduled, and the frame check returns at once. Not
    // known means that the next check must read the store.
    bool known = false;
    std::optional<std::chrono::system_clock::time_point> at;
};
NextDueCache& NextDue() {
    static NextDueCache cache;
    return cache;
}

// The constant exists so that its initializer registers the handler at program start. The reset
// makes the cache unknown again, so the next check reads the stored list anew.
[[maybe_unused]] const bool g_resetRegisteredLocalNotifications = [] {
    Engine::Runtime::AddResetHandler("Local notifications", [] {
        Hook().reset();
        NextDue() = {};
        LocalNotifications::Delivered() = Engine::CallbackList<const LocalNotification&>();
    });
    return true;
}();

// Parts of a millisecond are cut off, so a notification read back from the store can have a
// slightly different fire time from the one given to Send.
int64_t ToMillis(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A missing key reads as an empty list. Text that does not parse gives an empty list with a
// warning; valid JSON that is not an array gives one silently.
nlohmann::json Load(const char* key) {
    try {
        auto j = nlohmann::json::parse(Engine::PlayerPrefs::GetString(key, "[]"));
        if (j.is_array()) return j;
    } catch (const std::exception& e) {
        Log::Warning(std::string("Local notifications: the stored list does not read, starting empty: ") + e.what());
    }
    return nlohmann::json::array();
}

void Store(const char* key, const nlohmann::json& value) {
    Engine::PlayerPrefs::SetString(key, value.dump());
    // Saved on each write, so a schedule change does not wait for some later save.
    Engine::PlayerPrefs::Save();
}

nlohmann::json ToJson(const LocalNotification& n) {
    return {{"channel", n.channelId}, {"title", n.title},          {"text", n.text},
            {"fire_ms", ToMillis(n.fireTime)}, {"small_icon", n.smallIcon}, {"large_icon", n.largeIcon},
            {"color", n.color}};
}

LocalNotification FromJson(const nlohmann::json& j) {
    LocalNotification n;
    n.channelId = j.value("channel", std::string());
    n.title = j.value("title", std::string());
    n.text = j.value("text", std::string());
    // An entry without a time gets the epoch, so the next read of the list treats it as due.
    n.fireTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(j.value("fire_ms", int64_t(0))));
    n.smallIcon = j.value("small_icon", std::string());
    n.largeIcon = j.value("large_icon", std::string());
    n.color = j.value("color", std::string());
    return n;
}

}  // namespace

Engine::CallbackList<const LocalNotification&>& LocalNotifications::Delivered() {
    static Engine::CallbackList<const LocalNotification&> delivered;
    return delivered;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& c) {
    auto channels = Load(ChannelsKey);
    nlohmann::json entry = {{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", c.importance},
                            {"badge", c.showBadge},
                            {"vibration", c.enableVibration},
                            {"lights", c.enableLights},
                            {"bypass_dnd", c.canBypassDnd},
                            {"lock_screen", c.lockScreenVisible}};
    // Ids stay unique: registering a known id replaces its entry in place and keeps the list
    // order, with no field of the old entry surviving.
    auto it = std::find_if(channels.begin(), channels.end(), [&](const nlohmann::json& e) { return e.value("id", "") == c.id; });
    if (it != channels.end()) *it = entry;
    else channels.push_back(entry);
    Store(ChannelsKey, channels);
}

std::vector<NotificationChannel> LocalNotifications::Channels() {
    std::vector<NotificationChannel> out;
    for (const auto& e : Load(ChannelsKey)) {
        NotificationChannel c;
        c.id = e.value("id", std::string());
        c.name = e.value("name", std::string());
        c.description = e.value("description", std::string());
        c.importance = e.value("importance", 0);
        c.showBadge = e.value("badge", false);
        c.enableVibration = e.value("vibration", false);
        c.enableLights = e.value("lights", false);
        c.canBypassDnd = e.value("bypass_dnd", false);
        // The only flag that defaults to true when the stored entry lacks it.
        c.lockScreenVisible = e.value("lock_screen", true);
        out.push_back(c);
    }
    return out;
}

bool LocalNotifications::Send(const LocalNotification& n) {
    const auto channels = Channels();
    if (std::none_of(channels.begin(), channels.end(), [&](const NotificationChannel& c) { return c.id == n.channelId; })) {
        Log::Error("Local notifications: no channel " + n.channelId + ", notification not scheduled");
        return false;
    }
    auto scheduled = Load(ScheduledKey);
    // An unknown cache is left alone, since the next check reads the store anyway. Setting only
    // this time would mark nothing as known and could hide earlier stored ones. A known cache
    // moves only to an earlier time: with 500 cached, 300 replaces it and 800 does not.
    if (NextDue().known && (!NextDue().at || n.fireTime < *NextDue().at)) NextDue().at = n.fireTime;
    scheduled.push_back(ToJson(n));
    Store(ScheduledKey, scheduled);
    return true;
}

void LocalNotifications::CancelAll() {
    // The key test avoids creating and saving an empty list when nothing was ever scheduled.
    // Channels stay registered.
    if (Engine::PlayerPrefs::HasKey(ScheduledKey)) Store(ScheduledKey, nlohmann::json::array());
    NextDue() = {true, std::nullopt};
}

std::vector<LocalNotification> LocalNotifications::Scheduled() {
    std::vector<LocalNotification> out;
    for (const auto& e : Load(ScheduledKey)) out.push_back(FromJson(e));
    return out;
}

void LocalNotifications::DeliverDue(std::chrono::system_clock::time_point now) {
    auto& next = NextDue();
    // The usual exit on each frame: nothing is scheduled, or the earliest time is still ahead.
    if (next.known && (!next.at || now < *next.at)) return;
    auto scheduled = Scheduled();
    next.known = true;
    // Rebuilt from the later entries only. At time 1000 with entries at 900, 400 and 1500, the
    // next time becomes 1500, and 400 and 900 are due. An entry at exactly 1000 counts as due.
    next.at.reset();
    for (const auto& n : scheduled)
        if (n.fireTime > now && (!next.at || n.fireTime < *next.at)) next.at = n.fireTime;
    std::vector<LocalNotification> due, later;
    for (auto& n : scheduled) (n.fireTime <= now ? due : later).push_back(n);
    if (due.empty()) return;
    // Listeners hear the oldest first; entries with equal times keep the order in which they were
    // scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    nlohmann::json keep = nlohmann::json::array();
    for (const auto& n : later)
        keep.push_back(ToJson(n));
    // Written before any listener runs, so a listener that calls Send or CancelAll works on the
    // shortened list and its change is not overwritten. It also means that a delivered entry is
    // not found again by the next check.
    Store(ScheduledKey, keep);
    for (const auto& n : due) {
        Log::Info("Local notification: " + n.title + ": " + n.text);
        Delivered().InvokeGuarded("Local notification listener", n);
    }
}

void LocalNotifications::AttachToFrameLoop() {
    // One hook at most: a second one would repeat the check in the same frame, and only the last
    // id could be removed.
    if (Hook()) return;
    Hook() = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "local notifications", [] { DeliverDue(Engine::Time::WallNow()); });
}

void LocalNotifications::DetachFromFrameLoop() {
    if (!Hook()) return;
    FrameLoop::RemoveHook(*Hook());
    Hook().reset();
}

}  // namespace Engine::Platform
