#pragma once
// The install-attribution service: one persistent component for the whole client run. Its
// first update starts the attribution library with the release settings alone (the release's
// `AppsFlyerAndroidAppId` as developer key, debug mode in every release but Production), and it
// receives the library's callbacks, which only log. It turns the game's notifications that it
// hears through the listener registry into in-app events with text values. The client
// properties' `block_appsflyer_analytics` drops every event. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/platform/InstallAttributionClient.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "services/ads/IronSourceManager.h"

namespace Engine {
class HttpClient;
}

class AppsFlyerObjectScript : public Engine::Component,
                              public Engine::Platform::IInstallAttributionReceiver,
                              public Ruvo::Ads::IronSourceManager::IRewardedVideoRewardClaimedListener,
                              public Ruvo::OutOfMatch::Screens::Tournaments::ITournamentTicketPurchasedListener {
public:
    static constexpr const char* ServerPath = "/attribution";

    static AppsFlyerObjectScript* Instance() { return _instance.Get(); }
    // The client's one script on a persistent object of its own (idempotent).
    static AppsFlyerObjectScript* CreatePersistent();

    // The login's device id as the attribution's customer user id: kept for the library's start
    // when the script has not started yet.
    static void SetCustomerUserId(const std::string& id);

    // Sends the in-app event unless the client properties block them.
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values = {});

    // The attribution library's callbacks.
    void OnConversionDataSuccess(const std::string& conversionData) override;
    void OnConversionDataFail(const std::string& error) override;
    void OnAppOpenAttribution(const std::string& attributionData) override;
    void OnAppOpenAttributionFailure(const std::string& error) override;

    // IronSourceManager::IRewardedVideoRewardClaimedListener
    void OnRewardedVideoRewardClaimed(const std::string& type, int gems, int ruvoCoins) override;
    // ITournamentTicketPurchasedListener
    void OnTournamentTicketPurchased(const std::string& tournamentId, const std::string& name,
                                     int participationCost) override;

    // The library behind the script (made at the start), for tests.
    Engine::Platform::InstallAttributionClient* Client() const { return _client.get(); }

    AppsFlyerObjectScript();
    ~AppsFlyerObjectScript() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetForTesting();

private:
    void StartLibrary();

    std::unique_ptr<Engine::HttpClient> _http;
    std::unique_ptr<Engine::Platform::InstallAttributionClient> _client;

    static inline Engine::Handle<AppsFlyerObjectScript> _instance;
    static inline std::string _customerUserId;
    // The one CreatePersistent made, until its start sets the instance.
    static inline Engine::Handle<AppsFlyerObjectScript> _created;
};
