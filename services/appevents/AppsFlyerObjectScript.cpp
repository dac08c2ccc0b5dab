/*
 * Runs the attribution client on one persistent component. CreatePersistent makes the object,
 * Start claims the instance and calls StartLibrary, which builds an HTTP client with the
 * attribution client on top, and OnDestroy takes them down in reverse. The customer user id is
 * kept in a static, so it reaches the client whether it arrives before or after the start. Game
 * notifications go out through SendEvent, which tests the block flag each time, while the
 * library's callbacks end in log lines.
 */
#include "services/appevents/AppsFlyerObjectScript.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/http/HttpClient.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/bootstrap/UrlPolicy.h"

namespace {

// The instance belongs to one runtime's objects: each runtime starts without.
const bool g_resetRegisteredAppsFlyerObjectScript =
    (Engine::Runtime::AddResetHandler("AppsFlyerObjectScript", [] { AppsFlyerObjectScript::ResetForTesting(); }), true);

// Read anew for each event, so properties that arrive later take effect at once. As long as there
// are none, nothing is blocked.
bool AppsFlyerEventsBlocked() {
    const auto& properties = ClientStartupState::CdnProperties;
    return properties && properties->block_appsflyer_analytics;
}

}  // namespace

// Forgets the handles without destroying the objects. The user id goes too, or the next runtime
// would start the library with the previous one's id.
void AppsFlyerObjectScript::ResetForTesting() {
    _instance = nullptr;
    _created = nullptr;
    _customerUserId.clear();
}

void AppsFlyerObjectScript::SetCustomerUserId(const std::string& id) {
    _customerUserId = id;
    // Before the start there is no client yet; the static copy above is then what StartLibrary
    // hands over.
    if (auto* script = Instance(); script && script->_client) script->_client->SetCustomerUserId(id);
}

AppsFlyerObjectScript* AppsFlyerObjectScript::CreatePersistent() {
    if (auto* existing = Instance()) return existing;
    // Instance() stays null until Start has run, so a second call in that gap would make a second
    // object without this handle.
    if (auto* made = _created.Get()) return made;
    auto* object = Engine::GameObject::Create("AppsFlyerObjectScript");
    Engine::SceneManager::DontDestroyOnLoad(object);
    auto* component = object->AddComponent<AppsFlyerObjectScript>();
    _created = Engine::Handle<AppsFlyerObjectScript>(component);
    return component;
}

AppsFlyerObjectScript::AppsFlyerObjectScript() = default;
AppsFlyerObjectScript::~AppsFlyerObjectScript() = default;

void AppsFlyerObjectScript::Start() {
    // The first component to start keeps the instance. A later one removes its own object and
    // returns before it makes any client.
    if (_instance.Get() && _instance.Get() != this) {
        Engine::Log::Info("Destroying duplicate of AppsFlyerObjectScript");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<AppsFlyerObjectScript>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    StartLibrary();
}

void AppsFlyerObjectScript::OnDestroy() {
    // A destroyed duplicate ends here and leaves the living instance's handle in place.
    if (_instance.Get() != this) return;
    // The client was given the raw _http pointer, so it must go before the HTTP client does.
    _client.reset();
    if (_http) _http->DetachFromFrameLoop();
    _http.reset();
    _instance = nullptr;
}

void AppsFlyerObjectScript::StartLibrary() {
    Engine::Platform::InstallAttributionSettings settings;
    // Without bootstrap settings this and the client settings keep their defaults, and the library
    // is started all the same.
    ReleaseSettings release;
    if (const auto& bootstrap = Bootstrap::Settings) {
        release = bootstrap->GetCurrentReleaseSettings();
        settings.server = UrlPolicy::ServiceAddress(release.AttributionUrl, bootstrap->GetBackendUrl(), ServerPath);
        settings.allowInsecureHttp = UrlPolicy::AllowsPlainHttp(release.ReleaseType);
    }
    Engine::Log::Info("Initializing appsflyer");
    _http = std::make_unique<Engine::HttpClient>();
    _http->AttachToFrameLoop();
    try {
        _client = std::make_unique<Engine::Platform::InstallAttributionClient>(settings, _http.get());
    } catch (const std::invalid_argument& e) {
        // An address the client refuses: the start fails and the events stay queued.
        Engine::Log::Error(std::string("Install attribution: ") + e.what());
        // The address is the only thing changed for the second try, so the component has a client
        // after either path.
        settings.server.clear();
        _client = std::make_unique<Engine::Platform::InstallAttributionClient>(settings, _http.get());
    }
    _client->AttachToFrameLoop();
    _client->SetIsDebug(release.ReleaseType != ReleaseType::Production);
    _client->InitSdk(release.AppsFlyerAndroidAppId, this);
    // Covers an id that came before the client existed; it is set ahead of StartSdk so that the
    // library starts with it.
    if (!_customerUserId.empty()) _client->SetCustomerUserId(_customerUserId);
    _client->StartSdk();
}

void AppsFlyerObjectScript::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    // With no client, before the start or after the destruction, the event is dropped and not kept
    // for later.
    if (AppsFlyerEventsBlocked() || !_client) return;
    _client->SendEvent(eventName, values);
}

void AppsFlyerObjectScript::OnConversionDataSuccess(const std::string& conversionData) {
    Engine::Log::Info("Appsflyer conversion data received successfully");
    if (_client) _client->DebugLog("didReceiveConversionData: " + conversionData);
}

void AppsFlyerObjectScript::OnConversionDataFail(const std::string& error) {
    Engine::Log::Error("Appsflyer onConversionDataFail: " + error);
    if (_client) _client->DebugLog("didReceiveConversionDataWithError: " + error);
}

void AppsFlyerObjectScript::OnAppOpenAttribution(const std::string& attributionData) {
    if (_client) _client->DebugLog("onAppOpenAttribution: " + attributionData);
}

void AppsFlyerObjectScript::OnAppOpenAttributionFailure(const std::string& error) {
    Engine::Log::Error("Appsflyer onAppOpenAttributionFailure: " + error);
    if (_client) _client->DebugLog("onAppOpenAttributionFailure: " + error);
}

void AppsFlyerObjectScript::OnRewardedVideoRewardClaimed(const std::string& type, int gems, int ruvoCoins) {
    const std::string eventName = "af_rewarded_video_watched";
    // The values map holds text only, so the amounts are converted: 5 gems go out as "5".
    SendEvent(eventName, {{"type", type}, {"gems", std::to_string(gems)}, {"ruvo_coins", std::to_string(ruvoCoins)}});
    Engine::Log::Info("Sending Appsflyer event " + eventName + ", type: " + type + ", gems: " + std::to_string(gems) +
                      ", ruvo coins: " + std::to_string(ruvoCoins));
}

void AppsFlyerObjectScript::OnTournamentTicketPurchased(const std::string&, const std::string&, int) {
    SendEvent("af_purchased_tournament_ticket");
}
