/*
 * Races a polled condition against a timeout on one shared promise, and asks for the application
 * reset only if that promise ends rejected.
 */
#include "match/core/data/TimeoutUtils.h"

#include "foundation/pemrik/PromiseUtils.h"
#include "shell/reset/AppResetManager.h"

namespace Ruvo::Infrastructure::Utils {

Engine::Promise<void> TimeoutUtils::RestartUnless(std::function<bool()> condition, float timeout, bool showPopupFirst,
                                                  const std::string& popupText) {
    Engine::Promise<void> p;
    Pemrik::Utils::PromiseUtils::TimeoutRejectPromise(p, timeout, "Restart unless ???");
    // The poll ends with the promise, so a timed-out watchdog leaves no routine behind.
    Pemrik::Utils::PromiseUtils::WaitCondition([p, condition = std::move(condition)] {
        // Pending is tested first, so the condition is not called again once the promise has
        // settled.
        return !p.IsPending() || condition();
    }).Done([p]() mutable {
        // The poll also ends after a timeout, when the promise is already rejected and must not be
        // resolved.
        if (p.IsPending()) p.Resolve();
    });
    p.OnSettled([showPopupFirst, popupText](const Engine::Promise<void>& self) {
        if (!self.IsRejected()) return;
        if (showPopupFirst)
            Helpers::AppResetManager::NotifyAndReset(popupText, std::string("Timeout"));
        else
            Helpers::AppResetManager::RequestReset();
    });
    return p;
}

}  // namespace Ruvo::Infrastructure::Utils
