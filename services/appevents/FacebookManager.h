#pragma once
// The social network's app events: one persistent component for the whole client run. The
// start-up chain starts its client library once the client properties are in (the application
// id from the properties' "facebook_project_token", else the release's `FacebookAppId`); it
// logs the app's activation when the library is up, and turns the game's notifications that it
// hears through the listener registry into app events with integer parameters. The client
// properties' `block_facebook_analytics` drops every event. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "match/core/LocalPlayManager.h"
#include "meta/tournaments/TournamentEnrolment.h"

namespace Engine {
class HttpClient;
}
namespace Engine::Platform {
class AppEventsClient;
}

class FacebookManager : public Engine::Component,
                        public Ruvo::Match::ILocalPlayAllMatchesCompletedListener,
                        public Ruvo::OutOfMatch::Screens::Tournaments::ITournamentTicketPurchasedListener {
public:
    static constexpr const char* ReceiverPath = "/appevents/batch";

    static FacebookManager* Instance() { return _instance.Get(); }
    // Resolved by the first instance's start; made on first use.
    static Engine::Promise<void> InstanceCreatedPromise();
    // The client's one manager on a persistent object of its own (idempotent).
    static FacebookManager* CreatePersistent();
    // The start-up step "Initializing facebook...": Initialize on the living instance as soon
    // as InstanceCreatedPromise is resolved, without waiting for it.
    static void InitializeWhenCreated();
    static bool Initialized() { return _initialized; }

    // Starts the library once per process; a second call only logs.
    void Initialize();
    // Logs the app event unless the client properties block them.
    void LogEvent(const std::string& eventName, const std::map<std::string, int32_t>& parameters = {});
    // The application id Initialize uses now.
    static std::string ApplicationId();

    // ILocalPlayAllMatchesCompletedListener
    void OnLocalPlayAllMatchesCompleted() override;
    // ITournamentTicketPurchasedListener
    void OnTournamentTicketPurchased(const std::string& tournamentId, const std::string& name,
                                     int participationCost) override;

    // The library behind the manager (made at the start), for tests.
    Engine::Platform::AppEventsClient* Client() const { return _client.get(); }

    FacebookManager();
    ~FacebookManager() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetForTesting();

private:
    void MakeClient();
    void OnLibraryInitialized();

    std::unique_ptr<Engine::HttpClient> _http;
    std::unique_ptr<Engine::Platform::AppEventsClient> _client;

    static inline Engine::Handle<FacebookManager> _instance;
    // The one CreatePersistent made, until its start sets the instance.
    static inline Engine::Handle<FacebookManager> _created;
    static inline bool _initialized = false;
};
