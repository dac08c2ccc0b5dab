#pragma once
// What the lobby menu asks of the promotion pop-ups: the promise of their load and the showing
// of the next one. Installed by the shop; until then the load resolves and nothing shows
// (logged once).
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"

class PromoPopupHooks {
public:
    static inline std::function<Engine::Promise<void>()> PromoPopupsLoaded = [] {
        return Contracts::UnbuiltStartupStep("promotion pop-ups loaded");
    };
    static inline std::function<void()> TryActivateNextPromoPopup = [] {
        Contracts::NoteUnbuiltStartupStep("next promotion pop-up");
    };
};
