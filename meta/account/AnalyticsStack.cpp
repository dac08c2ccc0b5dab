/*
 * Builds the analytics stack from the inside out and keeps it in one shared state. Events go to
 * the default manager, the auto-flush wrapper, which passes them to a group of the debug and the
 * product-analytics managers. The product-analytics client sends through an HTTP client that the
 * state owns, so the two must be taken down in the right order. Compose needs the bootstrap
 * settings in place when it first runs, since later calls don't read them again.
 */
#include "meta/account/AnalyticsStack.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"
#include "engine/platform/ProductAnalytics.h"
#include "foundation/harlo/analytics/AnalyticManagerGroup.h"
#include "foundation/harlo/analytics/AnalyticsEvent.h"
#include "foundation/harlo/analytics/AutoFlushAnalyticsManager.h"
#include "foundation/harlo/analytics/DebugAnalyticsManager.h"
#include "foundation/harlo/analytics/MixPanelAnalyticsManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/bootstrap/UrlPolicy.h"

namespace Ruvo::Account {

namespace {

struct StackState {
    std::shared_ptr<Harlo::Analytics::IAnalyticsManager> manager;
    // The product-analytics client posts over an HTTP client of its own, polled every frame.
    std::unique_ptr<Engine::HttpClient> http;
};

StackState& State() {
    // Created on first use, so it doesn't depend on the order in which static objects of different
    // files are set up.
    static StackState state;
    return state;
}

// The stack's flush runner and HTTP client belong to one runtime: each runtime starts without.
const bool g_resetRegisteredAnalyticsStack = (Engine::Runtime::AddResetHandler("AnalyticsStack", [] { AnalyticsStack::ResetForTesting(); }),
                              true);

}  // namespace

std::string AnalyticsStack::ProductAnalyticsEndpoint(const std::string& releaseAddress, const std::string& backendUrl) {
    return UrlPolicy::ServiceAddress(releaseAddress, backendUrl, "/analytics/batch");
}

const std::shared_ptr<Harlo::Analytics::IAnalyticsManager>& AnalyticsStack::Manager() { return State().manager; }

std::shared_ptr<Harlo::Analytics::IAnalyticsManager> AnalyticsStack::Compose() {
    using namespace Harlo::Analytics;
    auto& state = State();
    // Also returns a manager set by UseForTesting, so a test's manager keeps the real stack from
    // being built.
    if (state.manager) return state.manager;
    Engine::Log::Info("Initializing analytics managers...");
    auto debug = std::make_shared<DebugManager::DebugAnalyticsManager>();
    Engine::Log::Info("Activating MixPanel analytics");
    Engine::Platform::ProductAnalyticsSettings settings;
    // Without bootstrap settings the token and endpoint keep their defaults, and the stack is
    // built all the same.
    if (const auto& bootstrap = Bootstrap::Settings) {
        // The token is chosen by the CDN properties; if startup hasn't stored them yet, default
        // ones are used.
        const ClientCDNProperties properties = ClientStartupState::CdnProperties.value_or(ClientCDNProperties{});
        settings.token = bootstrap->GetMixPanelToken(properties);
        const auto& release = bootstrap->GetCurrentReleaseSettings();
        settings.endpoint = ProductAnalyticsEndpoint(release.ProductAnalyticsUrl, bootstrap->GetBackendUrl());
        // Plain http only for the development backends on this machine or a custom one.
        settings.allowInsecureHttp = UrlPolicy::AllowsPlainHttp(release.ReleaseType);
    }
    Engine::Log::Info("Initializing mixpanel analytics...");
    // Has to exist before the analytics client, which gets only a bare pointer to it. Attaching it
    // to the frame loop is what gets its requests polled.
    state.http = std::make_unique<Engine::HttpClient>();
    state.http->AttachToFrameLoop();
    std::shared_ptr<Engine::Platform::IProductAnalytics> library;
    try {
        library = std::make_shared<Engine::Platform::ProductAnalyticsClient>(settings, state.http.get());
    } catch (const std::invalid_argument& e) {
        // An address the client refuses keeps the records queued, never sent.
        Engine::Log::Error(std::string("Product analytics: ") + e.what());
        // Only the address is dropped; the token and the other settings stay for the second
        // attempt, which is outside the try, so an exception there reaches the caller.
        settings.endpoint.clear();
        library = std::make_shared<Engine::Platform::ProductAnalyticsClient>(settings, state.http.get());
    }
    auto mixpanel = std::make_shared<MixPanelManager::MixPanelAnalyticsManager>(
        BaseAnalyticsManager::AutoTimestampModeType::AutomaticallyTimestamp, library);
    auto group = std::make_shared<AnalyticManagerGroup>(true, std::vector<std::shared_ptr<IAnalyticsManager>>{debug, mixpanel});
    auto autoFlush = std::make_shared<AutoFlushAnalyticsManager>(group, FLUSH_PERIOD_SECONDS);
    // Stored before Initialize, so a Compose call made during it would get this stack and not
    // build a second one.
    state.manager = autoFlush;
    autoFlush->Initialize();
    // Flushes once right away, without waiting for the first 10-second period.
    autoFlush->Flush();
    // Comes last, so events that use the default manager reach it only once it is initialized.
    BaseAnalyticsEvent::SetDefaultAnalyticsManager(autoFlush);
    return autoFlush;
}

void AnalyticsStack::UseForTesting(std::shared_ptr<Harlo::Analytics::IAnalyticsManager> manager) {
    // Copied here because the next line moves the parameter away.
    State().manager = manager;
    Harlo::Analytics::BaseAnalyticsEvent::SetDefaultAnalyticsManager(std::move(manager));
}

void AnalyticsStack::ResetForTesting() {
    auto& state = State();
    // The order matters: first new events lose their way to the stack, then the stack goes, and
    // last the HTTP client that its analytics client points to.
    Harlo::Analytics::BaseAnalyticsEvent::SetDefaultAnalyticsManager(nullptr);
    state.manager.reset();
    // Null if Compose never built the stack, as after UseForTesting alone. Detaching comes first
    // so that the frame loop isn't left polling a destroyed client.
    if (state.http) state.http->DetachFromFrameLoop();
    state.http.reset();
}

}  // namespace Ruvo::Account
