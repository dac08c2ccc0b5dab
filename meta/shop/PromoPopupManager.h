#pragma once
// Promotions the backend defines (a title, a text, an image and one action) shown one after
// another while the lobby menu is open. The list loads once per start-up; each promotion is
// considered at most once per run, in ascending order, and is skipped while its cooldown since
// its last showing runs, once shown when it is show-once, or, for a tournament promotion, while
// the player cannot enrol. When each promotion was last shown is kept on the device under
// "ViewedPromoPopupsAndDates" (a JSON map from id to a round-trip local date-time). Client only,
// main thread.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::LobbyAnnouncements {

class PromoPopup;

class PromoPopupManager : public Engine::Component {
public:
    static constexpr const char* PROMO_POPUPS_QUERY = "from promo_popups where expiration_time > now";
    static constexpr const char* VIEWED_PROMO_POPUPS_AND_DATES_KEY = "ViewedPromoPopupsAndDates";
    static constexpr const char* MENU_SCENE = "Menu";
    // The pause between a closed promotion and the next one.
    static constexpr float NEXT_POPUP_DELAY = 0.5f;

    struct PromoPopupBackendData {
        std::string id;
        int32_t promo_order = 0;
        float cooldown_hours = 0;
        bool is_show_once = false;
        bool is_full_screen_image = false;
        std::string title;
        std::string description;
        bool has_close_button = false;
        std::string sprite_url;
        std::string button_text;
        std::string shop_offer_id;
        std::string tournament_id;
        std::string web_url;
        bool is_button_close_app = false;
        QUINDLE_FIELDS(PromoPopupBackendData, id, promo_order, cooldown_hours, is_show_once, is_full_screen_image,
                       title, description, has_close_button, sprite_url, button_text, shop_offer_id, tournament_id,
                       web_url, is_button_close_app)
    };

    struct PromoPopupClientData {
        bool IsFullScreenImage = false;
        bool HasCloseButton = false;
        std::string Title;
        std::string Description;
        std::string SpriteUrl;
        std::string ButtonText;
        std::string ShopOfferId;
        std::string TournamentId;
        std::string WebUrl;
        bool IsButtonCloseApp = false;
        bool isShowOnce = false;
        float CooldownHours = 0;
        int32_t PromoOrder = 0;
        std::string Id;

        static PromoPopupClientData FromBackend(const PromoPopupBackendData& row);
    };

    using LocalTime = std::chrono::system_clock::time_point;

    // The template each shown promotion is made from (a PromoPopup on its root).
    std::string _promoPopupTemplate = "PromoPopup";

    // The one manager, made (kept across scene loads) on first use.
    static PromoPopupManager& Instance();

    void Awake() override;
    void OnDestroy() override;

    // Sends the query; the list, the next index and the cleaned viewed record replace the old
    // ones on the reply, then PromoPopupGQLPromise resolves. A failed query rejects it.
    static void SetPromoPopupBackendData();
    // Pending until the first load settles (a fresh pending one before any load).
    static Engine::Promise<void> PromoPopupGQLPromise();
    // Shows the next promotion that should show, while the open scene is "Menu".
    static void TryActivateNextPromoPopup();
    static bool ShouldShowPopup(const PromoPopupClientData& data);
    static void TrySetViewedPromoPopup(const std::string& id);
    static std::map<std::string, LocalTime> LoadPromoPopupDatasFromPrefs();
    static void SavePromoPopupDatasToPrefs(const std::map<std::string, LocalTime>& viewed);
    static bool IsShowTournamentPromoPopup(const std::string& tournamentId);
    static void TryCleanupPromoPopupEntrys();

    static const std::vector<PromoPopupClientData>& Promotions() { return _promoPopupClientDatas; }
    static size_t NextIndex() { return _nextIndex; }
    static bool IsInitialized() { return _initialized; }
    // The promotion on screen, or null.
    static PromoPopup* OpenPopup();

    // The round-trip form of a local date-time ("2026-12-28T04:10:00.0000000+01:00") and back;
    // nullopt for text that is not one.
    static std::string FormatRoundTrip(LocalTime time);
    static std::optional<LocalTime> ParseRoundTrip(const std::string& text);

    static void ResetForNewRuntime();

private:
    static void ShowPopup(const PromoPopupClientData& data);

    static inline std::vector<PromoPopupClientData> _promoPopupClientDatas;
    static inline size_t _nextIndex = 0;
    static inline bool _initialized = false;
    static inline std::optional<Engine::Promise<void>> _promise;
    static inline Engine::Handle<PromoPopupManager> _instance;
    static inline uint64_t _loadGeneration = 0;
};

}  // namespace Ruvo::OutOfMatch::LobbyAnnouncements
