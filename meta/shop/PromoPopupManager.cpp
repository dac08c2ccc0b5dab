/*
 * Loads the promotions, then shows those that are due one after another while the menu is open.
 * SetPromoPopupBackendData must succeed once before TryActivateNextPromoPopup does anything; that
 * walks the sorted list with a shared index, and each closed pop-up schedules the next call. When
 * a promotion was last seen is kept in the player preferences as a JSON map from id to time, which
 * ShouldShowPopup compares with the cooldown. A generation number, raised by each load and by a
 * runtime reset, makes replies and delayed calls from before it void.
 */
#include "meta/shop/PromoPopupManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "meta/shop/PromoPopup.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::LobbyAnnouncements {

namespace {

using Helper = InMatch::Managers::GQLModelsHelper;
using Tournaments = Screens::Tournaments::TournamentDataUtils;

// Evaluated during static initialization, only for its effect of registering the reset handler.
[[maybe_unused]] const bool g_resetRegisteredPromoPopupManager = [] {
    Engine::Runtime::AddResetHandler("PromoPopupManager", [] { PromoPopupManager::ResetForNewRuntime(); });
    return true;
}();

// The promotion on screen.
Engine::Handle<PromoPopup> g_openPopup;

// Checked both when choosing a promotion and after the pause between two, since the player can
// leave the menu in between.
bool IsMenuOpen() { return Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName() == PromoPopupManager::MENU_SCENE; }

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day falls at the end of a year and the month formula
    // needs no leap case. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year 306,
    // day of era 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March counts as month 0 and February as 11. The -3 wraps in unsigned arithmetic and the sum
    // wraps back, so March still gives 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

PromoPopupManager::PromoPopupClientData PromoPopupManager::PromoPopupClientData::FromBackend(
    const PromoPopupBackendData& row) {
    PromoPopupClientData d;
    d.IsFullScreenImage = row.is_full_screen_image;
    d.HasCloseButton = row.has_close_button;
    d.Title = row.title;
    d.Description = row.description;
    d.SpriteUrl = row.sprite_url;
    d.ButtonText = row.button_text;
    d.ShopOfferId = row.shop_offer_id;
    d.TournamentId = row.tournament_id;
    d.WebUrl = row.web_url;
    d.IsButtonCloseApp = row.is_button_close_app;
    d.isShowOnce = row.is_show_once;
    d.CooldownHours = row.cooldown_hours;
    d.PromoOrder = row.promo_order;
    d.Id = row.id;
    return d;
}

void PromoPopupManager::ResetForNewRuntime() {
    _promoPopupClientDatas.clear();
    _nextIndex = 0;
    _initialized = false;
    _promise.reset();
    _instance = nullptr;
    g_openPopup = nullptr;
    // Raised, not set to zero: a reply still under way from the previous runtime could otherwise
    // match a new load's number.
    ++_loadGeneration;
}

PromoPopup* PromoPopupManager::OpenPopup() { return g_openPopup.Get(); }

// Finds the live manager or creates one that survives scene changes. One already marked for
// destruction counts as gone, since its handle can still resolve for a while.
PromoPopupManager& PromoPopupManager::Instance() {
    if (auto* manager = _instance.Get(); manager && !manager->GetGameObject().IsDestroyRequested()) return *manager;
    auto* object = Engine::GameObject::Create("PromoPopupManager");
    Engine::SceneManager::DontDestroyOnLoad(object);
    auto* manager = object->AddComponent<PromoPopupManager>();
    _instance = manager;
    return *manager;
}

// The first manager stays; a later one removes its own object and returns before claiming the
// instance.
void PromoPopupManager::Awake() {
    if (auto* other = _instance.Get(); other && other != this && !other->GetGameObject().IsDestroyRequested()) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
}

void PromoPopupManager::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the handle of the manager that stays.
    if (_instance.Get() == this) _instance = nullptr;
}

// Creates the promise on demand, so a caller can wait before any load has begun; the load then
// settles that same pending promise.
Engine::Promise<void> PromoPopupManager::PromoPopupGQLPromise() {
    if (!_promise) _promise = Engine::Promise<void>();
    return *_promise;
}

void PromoPopupManager::SetPromoPopupBackendData() {
    // A load while an earlier one still runs replaces it: its reply no longer counts.
    if (!_promise || !_promise->IsPending()) _promise = Engine::Promise<void>();
    // Both callbacks settle the one promise through this pointer.
    auto promise = std::make_shared<Engine::Promise<void>>(*_promise);
    const uint64_t generation = ++_loadGeneration;
    Helper::GQL<PromoPopupBackendData>(PROMO_POPUPS_QUERY, Helper::FetchType::ClientOnly)
        .Then(
            [promise, generation](const Helper::Response<PromoPopupBackendData>& reply) {
                // If load 2 starts while load 1 runs, reply 1 carries generation 1 against 2 and
                // is dropped. The promise both loads share stays pending until reply 2.
                if (generation != _loadGeneration) return;
                if (reply.IsError()) {
                    Engine::Log::Error("PromoPopupManager: " + std::string(PROMO_POPUPS_QUERY) + ": " + *reply.error);
                    // A failure leaves the earlier list, index and initialized flag alone, so
                    // promotions from a previous successful load can still be shown.
                    promise->Reject(Engine::MakeError("Failed to load promo popups: " + *reply.error));
                    return;
                }
                std::vector<PromoPopupClientData> list;
                for (const auto& row : reply.items.value_or(std::vector<PromoPopupBackendData>{}))
                    list.push_back(PromoPopupClientData::FromBackend(row));
                // Stable, so promotions with equal order keep the sequence of the reply.
                std::stable_sort(list.begin(), list.end(),
                                 [](const auto& a, const auto& b) { return a.PromoOrder < b.PromoOrder; });
                _promoPopupClientDatas = std::move(list);
                _nextIndex = 0;
                // Has to follow the assignment of the new list, because it drops the view records
                // of ids that are not in it.
                TryCleanupPromoPopupEntrys();
                _initialized = true;
                promise->Resolve();
            },
            [promise, generation](const Engine::Error& error) {
                if (generation != _loadGeneration) return;
                Engine::Log::Error("PromoPopupManager: " + Engine::ErrorMessage(error));
                promise->Reject(error);
            });
}

void PromoPopupManager::TryActivateNextPromoPopup() {
    if (!_initialized) {
        Engine::Log::Error("PromoPopupClientData was not initialized");
        return;
    }
    // One promotion at a time: a lobby activated again while one is open waits for its chain.
    if (g_openPopup.Get()) return;
    while (true) {
        // Leaving the menu stops the walk without moving the index, so the promotion due next is
        // still next when the menu returns.
        if (_nextIndex >= _promoPopupClientDatas.size() || !IsMenuOpen()) return;
        if (ShouldShowPopup(_promoPopupClientDatas[_nextIndex])) break;
        // A promotion passed over here is not looked at again until a load sets the index back to
        // 0.
        ++_nextIndex;
    }
    const PromoPopupClientData data = _promoPopupClientDatas[_nextIndex];
    // Moved on before showing, so a promotion whose pop-up cannot be made is not tried again on
    // the next call.
    ++_nextIndex;
    ShowPopup(data);
}

// Makes the pop-up under the manager's object, from the template when one is registered and
// otherwise in code, and ties its closing to the next promotion.
void PromoPopupManager::ShowPopup(const PromoPopupClientData& data) {
    PromoPopupManager& manager = Instance();
    Engine::GameObject* object = nullptr;
    if (!manager._promoPopupTemplate.empty() && Engine::SceneManager::HasTemplate(manager._promoPopupTemplate)) {
        object = Engine::SceneManager::Instantiate(manager._promoPopupTemplate, &manager.GetGameObject());
    } else {
        object = Engine::GameObject::Create("PromoPopup", &manager.GetGameObject());
        BuildPromoPopup(*object);
    }
    auto* popup = object ? object->GetComponent<PromoPopup>() : nullptr;
    if (!popup) {
        Engine::Log::Error("The promo popup template " + manager._promoPopupTemplate + " makes no PromoPopup");
        if (object) Engine::Destroy(object);
        return;
    }
    // From here until the closing, TryActivateNextPromoPopup returns early.
    g_openPopup = popup;
    Engine::Handle<Engine::GameObject> popupObject(object);
    const std::string id = data.Id;
    const uint64_t generation = _loadGeneration;
    popup->OpenAndInitialize(data).Then([popupObject, id, generation] {
        // The view is recorded at closing, so the cooldown runs from then and not from the
        // opening.
        TrySetViewedPromoPopup(id);
        // Cleared before the pause, so a lobby activated meanwhile may open the next promotion
        // itself; the delayed call then finds one open and does nothing.
        g_openPopup = nullptr;
        if (auto* o = popupObject.Get()) Engine::Destroy(o);
        PromoPopupManager* owner = _instance.Get();
        Pemrik::Utils::PromiseUtils::WaitSeconds(NEXT_POPUP_DELAY, owner).Then([generation] {
            // A new load restarts the list; its own lobby activation shows from the start.
            if (generation == _loadGeneration && IsMenuOpen()) TryActivateNextPromoPopup();
        });
    });
}

// A tournament promotion must first pass the tournament's own test. After that, one without a view
// record is due at once, and one with a record needs its cooldown to be over and must not be a
// show-once promotion.
bool PromoPopupManager::ShouldShowPopup(const PromoPopupClientData& data) {
    if (!data.TournamentId.empty() && !IsShowTournamentPromoPopup(data.TournamentId)) return false;
    const auto viewed = LoadPromoPopupDatasFromPrefs();
    const auto it = viewed.find(data.Id);
    if (it == viewed.end()) return true;
    // Goes through seconds as a double and then into the clock's own unit, so it can be added to
    // the stored time: 24 hours become 86400 s.
    const auto cooldown = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(data.CooldownHours) * 3600.0));
    return Engine::Time::WallNow() > it->second + cooldown && !data.isShowOnce;
}

// Advertises only a tournament the player can still join: it must be in the loaded data, without a
// ticket held, and open for registration.
bool PromoPopupManager::IsShowTournamentPromoPopup(const std::string& tournamentId) {
    if (!Tournaments::GetIsTournamentDataExists(tournamentId)) return false;
    const auto tournament = Tournaments::GetDataByTournamentId(tournamentId);
    if (tournament.HasTicket) return false;
    return tournament.IsRegistrationAllowed();
}

void PromoPopupManager::TrySetViewedPromoPopup(const std::string& id) {
    // Without an id there is no key to store under, so such a promotion leaves no record.
    if (id.empty()) return;
    auto viewed = LoadPromoPopupDatasFromPrefs();
    // Overwrites an earlier time, which starts the cooldown afresh.
    viewed[id] = Engine::Time::WallNow();
    SavePromoPopupDatasToPrefs(viewed);
}

std::map<std::string, PromoPopupManager::LocalTime> PromoPopupManager::LoadPromoPopupDatasFromPrefs() {
    std::map<std::string, LocalTime> viewed;
    const std::string text = Engine::PlayerPrefs::GetString(VIEWED_PROMO_POPUPS_AND_DATES_KEY, "");
    if (text.empty()) return viewed;
    // With exceptions turned off, broken text yields a discarded value, which fails the object
    // test below instead of throwing.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        Engine::Log::Error("PromoPopupManager: the viewed promo popups record is not a JSON map; starting a new one");
        return viewed;
    }
    for (const auto& [id, value] : parsed.items()) {
        if (!value.is_string()) continue;
        // An entry with an unreadable time is left out, so its promotion counts as never seen, and
        // the next save drops it from the record.
        if (const auto time = ParseRoundTrip(value.get<std::string>())) viewed[id] = *time;
    }
    return viewed;
}

void PromoPopupManager::SavePromoPopupDatasToPrefs(const std::map<std::string, LocalTime>& viewed) {
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [id, time] : viewed) map[id] = FormatRoundTrip(time);
    Engine::PlayerPrefs::SetString(VIEWED_PROMO_POPUPS_AND_DATES_KEY, map.dump());
    Engine::PlayerPrefs::Save();
}

// Keeps the record from growing with promotions that are no longer offered. One that comes back in
// a later load is treated as new, even if it is meant to show once; an empty list clears the
// record.
void PromoPopupManager::TryCleanupPromoPopupEntrys() {
    auto viewed = LoadPromoPopupDatasFromPrefs();
    for (auto it = viewed.begin(); it != viewed.end();) {
        const bool loaded = std::any_of(_promoPopupClientDatas.begin(), _promoPopupClientDatas.end(),
                                        [&](const PromoPopupClientData& d) { return d.Id == it->first; });
        it = loaded ? std::next(it) : viewed.erase(it);
    }
    SavePromoPopupDatasToPrefs(viewed);
}

// Writes local time with seven decimals and the UTC offset, as in
// 2024-03-05T14:07:09.1234567+02:00, the form ParseRoundTrip reads back. Anything finer than 100
// ns is cut off.
std::string PromoPopupManager::FormatRoundTrip(LocalTime time) {
    using namespace std::chrono;
    // Rounds down, not toward zero, so the fraction is never negative, even for times before 1970.
    const auto seconds = floor<std::chrono::seconds>(time);
    const int64_t ticks = duration_cast<nanoseconds>(time - seconds).count() / 100;  // 100 ns units
    const std::time_t t = system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    const long offset = local.tm_gmtoff;
    // The sign is printed on its own, so hours and minutes need the magnitude: -12600 s gives
    // 12600 / 3600 = 3 and 210 % 60 = 30, written -03:30.
    const long absOffset = offset < 0 ? -offset : offset;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long long>(ticks), offset < 0 ? '-' : '+', absOffset / 3600, absOffset / 60 % 60);
    return text;
}

std::optional<PromoPopupManager::LocalTime> PromoPopupManager::ParseRoundTrip(const std::string& text) {
    int year, month, day, hour, minute, second, consumed = 0;
    // %n stores the characters read and does not add to the result of 6. Requiring 19 rejects
    // shortened fields such as a one-digit month.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 || consumed != 19)
        return std::nullopt;
    // Second 60 is let through for leap seconds and simply counts into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    size_t pos = 19;
    int64_t ticks = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits after the seventh are read past but dropped, since a tick is 100 ns.
            if (digits < 7) ticks = ticks * 10 + (text[pos] - '0'), ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Pads short fractions to seven digits: ".5" becomes 5000000 ticks, half a second.
        for (; digits < 7; ++digits) ticks *= 10;
    }
    long offsetSeconds = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int oh = 0, om = 0, n = 0;
        // Exactly five characters must match, so an offset such as +2:00 is refused.
        if (std::sscanf(text.c_str() + pos + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || n != 5) return std::nullopt;
        offsetSeconds = (oh * 3600L + om * 60L) * (text[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        // A time without Z or an offset is refused, because its moment would be ambiguous.
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    // The offset is subtracted to get UTC: 14:07 at +02:00 is 12:07. The system's time zone plays
    // no part, so a record stays correct after the device changes zone.
    const int64_t utcSeconds = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                               hour * 3600 + minute * 60 + second - offsetSeconds;
    return LocalTime(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(utcSeconds) + std::chrono::nanoseconds(ticks * 100)));
}

}  // namespace Ruvo::OutOfMatch::LobbyAnnouncements
