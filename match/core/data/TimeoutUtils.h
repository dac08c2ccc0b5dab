#pragma once
// The watchdog of the client's screens: resets the application when a condition does not come
// true in time.
#include <functional>
#include <string>

#include "engine/core/Promise.h"

namespace Ruvo::Infrastructure::Utils {

class TimeoutUtils {
public:
    // Resolves at the first check (at once, then once per frame) at which `condition` holds.
    // Still pending after `timeout` seconds of game time, it rejects with "Timeout: Restart
    // unless ???" and requests the application reset, with the "Timeout" pop-up showing
    // `popupText` first when `showPopupFirst`.
    static Engine::Promise<void> RestartUnless(std::function<bool()> condition, float timeout, bool showPopupFirst,
                                               const std::string& popupText);
};

}  // namespace Ruvo::Infrastructure::Utils
