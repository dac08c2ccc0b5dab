/*
 * Connects the settings screen's sign-in and sign-out hooks to the game-services manager, which
 * each hook looks up when called, so installing needs no manager yet.
 */
#include "services/signin/SignInInstall.h"

#include "contracts/lobby/SettingsSignInHooks.h"
#include "engine/core/Log.h"
#include "services/signin/GooglePlayGameServicesManager.h"

namespace Ruvo::Google {

void InstallSettingsSignIn() {
    SettingsSignInHooks::SignOut = [] {
        if (auto* manager = GooglePlayGameServicesManager::Instance()) manager->SignoutGooglePlay();
        else Engine::Log::Warning("Settings: no game-services manager to sign out of");
    };
    SettingsSignInHooks::OpenSignInDialog = [](bool force) {
        Engine::Promise<void> done;
        if (auto* manager = GooglePlayGameServicesManager::Instance()) {
            manager->OpenSignInDialogIfNeeded(done, force);
        } else {
            Engine::Log::Warning("Settings: no game-services manager to sign in with");
            // Resolved here because no manager will do it; otherwise the caller would wait
            // forever.
            done.Resolve();
        }
        return done;
    };
}

}  // namespace Ruvo::Google
