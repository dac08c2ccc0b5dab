#pragma once
// The phone platform's game-services sign-in as the settings screen uses it. Installed by the
// sign-in services; until then sign-out does nothing and the sign-in dialogue resolves at once
// (each logged once).
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"
#include "engine/core/Promise.h"

class SettingsSignInHooks {
public:
    // GooglePlayGameServicesManager.SignoutGooglePlay.
    static inline std::function<void()> SignOut = [] { Contracts::NoteUnbuiltStartupStep("settings: game-services sign-out"); };
    // GooglePlayGameServicesManager.OpenSignInDialogIfNeeded(promise, forceShowingDialog): resolves
    // when the dialogue has ended, whatever its outcome.
    static inline std::function<Engine::Promise<void>(bool forceShowingDialog)> OpenSignInDialog = [](bool) {
        return Contracts::UnbuiltStartupStep("settings: game-services sign-in");
    };
};
