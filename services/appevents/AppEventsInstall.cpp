#include "services/appevents/AppEventsInstall.h"

#include "services/appevents/AppsFlyerObjectScript.h"
#include "services/appevents/FacebookManager.h"

namespace Ruvo::AppEvents {

void InstallAppEvents() {
    FacebookManager::CreatePersistent();
    AppsFlyerObjectScript::CreatePersistent();
}

}  // namespace Ruvo::AppEvents
