/*
 * Makes both persistent event components, then fills the start-up hooks with captureless lambdas
 * that go through static methods, so no hook holds a pointer to a component that may be gone.
 */
#include "services/appevents/AppEventsInstall.h"

#include "contracts/services/PlatformServicesHooks.h"
#include "services/appevents/AppsFlyerObjectScript.h"
#include "services/appevents/FacebookManager.h"

namespace Ruvo::AppEvents {

void InstallAppEvents() {
    FacebookManager::CreatePersistent();
    AppsFlyerObjectScript::CreatePersistent();
    // What the start-up asks of them.
    PlatformServicesHooks::InitializeFacebookManager = [] { FacebookManager::InitializeWhenCreated(); };
    PlatformServicesHooks::SetAttributionCustomerUserId = [](const std::string& id) {
        AppsFlyerObjectScript::SetCustomerUserId(id);
    };
}

}  // namespace Ruvo::AppEvents
