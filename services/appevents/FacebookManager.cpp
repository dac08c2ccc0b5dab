/*
 * Runs the social app events client on one persistent component, in two separate steps. Start
 * claims the instance, makes the client and resolves the created promise; Initialize, which
 * InitializeWhenCreated chains to that promise, then starts the library with the application id.
 * When the library reports back, OnLibraryInitialized logs the activation event. Game
 * notifications become events through LogEvent, which tests the block flag each time.
 */
#include "services/appevents/FacebookManager.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/http/HttpClient.h"
#include "engine/platform/AppEventsClient.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/bootstrap/UrlPolicy.h"

namespace {

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation. The optional lets a reset drop the promise, and the next runtime then gets a
// fresh, pending one.
std::optional<Engine::Promise<void>>& CreatedPromise() {
    static std::optional<Engine::Promise<void>> promise;
    return promise;
}

// The instance and its promise belong to one runtime's objects: each runtime starts without.
const bool g_resetRegisteredFacebookManager =
    (Engine::Runtime::AddResetHandler("FacebookManager", [] { FacebookManager::ResetForTesting(); }), true);

// Missing client properties count as not blocked.
bool FacebookEventsBlocked() {
    const auto& properties = ClientStartupState::CdnProperties;
    return properties && properties->block_facebook_analytics;
}

}  // namespace

// Returned by value: Start resolves its own copy, so the code relies on copies of a promise
// sharing one state.
Engine::Promise<void> FacebookManager::InstanceCreatedPromise() {
    auto& promise = CreatedPromise();
    if (!promise) promise.emplace();
    return *promise;
}

void FacebookManager::ResetForTesting() {
    _instance = nullptr;
    _created = nullptr;
    _initialized = false;
    CreatedPromise().reset();
}

FacebookManager* FacebookManager::CreatePersistent() {
    if (auto* existing = Instance()) return existing;
    // Finds the component made earlier whose Start has not run yet, when Instance() is still null.
    if (auto* made = _created.Get()) return made;
    auto* object = Engine::GameObject::Create("FacebookManager");
    Engine::SceneManager::DontDestroyOnLoad(object);
    auto* component = object->AddComponent<FacebookManager>();
    _created = Engine::Handle<FacebookManager>(component);
    return component;
}

void FacebookManager::InitializeWhenCreated() {
    InstanceCreatedPromise().Done([] {
        // The instance is looked up when the promise resolves, not when the step is queued, since
        // the object may not exist yet or may be gone by then.
        if (auto* manager = Instance()) manager->Initialize();
    });
}

FacebookManager::FacebookManager() = default;
FacebookManager::~FacebookManager() = default;

void FacebookManager::Start() {
    // A duplicate leaves before it touches the client or the promise, so waiting callbacks run
    // only for the instance that stays.
    if (_instance.Get() && _instance.Get() != this) {
        Engine::Log::Info("Destroying duplicate of FacebookManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    _instance = Engine::Handle<FacebookManager>(this);
    // Initialize may have run before Start and made the client already; a second one would replace
    // the client the library was started on.
    if (!_client) MakeClient();
    auto promise = InstanceCreatedPromise();
    // The promise outlives the component, so an instance started after an earlier one was
    // destroyed finds it already resolved.
    if (promise.IsPending()) promise.Resolve();
}

void FacebookManager::OnDestroy() {
    if (_instance.Get() != this) return;
    // The order matters: the client works through the raw _http pointer and must be gone before
    // it.
    _client.reset();
    if (_http) _http->DetachFromFrameLoop();
    _http.reset();
    _instance = nullptr;
}

void FacebookManager::MakeClient() {
    Engine::Platform::AppEventsSettings settings;
    if (const auto& bootstrap = Bootstrap::Settings) {
        const auto& release = bootstrap->GetCurrentReleaseSettings();
        settings.batches.endpoint =
            UrlPolicy::ServiceAddress(release.AppEventsUrl, bootstrap->GetBackendUrl(), ReceiverPath);
        settings.batches.allowInsecureHttp = UrlPolicy::AllowsPlainHttp(release.ReleaseType);
    }
    _http = std::make_unique<Engine::HttpClient>();
    _http->AttachToFrameLoop();
    try {
        _client = std::make_unique<Engine::Platform::AppEventsClient>(settings, _http.get());
    } catch (const std::invalid_argument& e) {
        // An address the client refuses keeps the events queued, never sent.
        Engine::Log::Error(std::string("Social app events: ") + e.what());
        settings.batches.endpoint.clear();
        _client = std::make_unique<Engine::Platform::AppEventsClient>(settings, _http.get());
    }
    _client->AttachToFrameLoop();
}

// A non-empty token in the client properties wins over the release's id, and with neither source
// the result is empty. The choice is made at the call, so properties that load after Initialize do
// not change the id in use.
std::string FacebookManager::ApplicationId() {
    const auto& properties = ClientStartupState::CdnProperties;
    if (properties && !properties->facebook_project_token.empty()) return properties->facebook_project_token;
    const auto& bootstrap = Bootstrap::Settings;
    return bootstrap ? bootstrap->GetCurrentReleaseSettings().FacebookAppId : std::string();
}

void FacebookManager::Initialize() {
    if (_initialized) {
        Engine::Log::Info("Facebook manager already initialized");
        return;
    }
    // Set before Init, so a further call while the library is still coming up also stops at the
    // check above.
    _initialized = true;
    if (!_client) MakeClient();  // called before the component's start
    // The callback may come after the component was destroyed; the handle then gives null, where a
    // captured this would dangle.
    Engine::Handle<FacebookManager> self(this);
    _client->Init(ApplicationId(), [self] {
        if (auto* manager = self.Get()) manager->OnLibraryInitialized();
    }, [](bool) {});
    Engine::Log::Info("Initializing Facebook");
}

void FacebookManager::OnLibraryInitialized() {
    Engine::Log::Info("Facebook initialization success");
    // Tracking is switched off before the first event is logged.
    _client->SetAdvertiserTrackingEnabled(false);
    LogEvent("fb_mobile_activate_app");
}

void FacebookManager::LogEvent(const std::string& eventName, const std::map<std::string, int32_t>& parameters) {
    if (FacebookEventsBlocked() || !_client) return;
    _client->LogAppEvent(eventName, std::nullopt, parameters);
}

void FacebookManager::OnLocalPlayAllMatchesCompleted() { LogEvent("fb_mobile_tutorial_completion"); }

void FacebookManager::OnTournamentTicketPurchased(const std::string&, const std::string&, int) {
    LogEvent("fb_mobile_purchased_tournament_ticket");
}
