#pragma once
// The shared one-button pop-up as the shop opens it: resolves when the player closes it.
// Without a pop-up (no pop-up manager yet) the message is logged and the promise resolves at
// once, so a purchase or a ceremony still ends.
#include <string>

#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

Engine::Promise<void> ShowShopPopup(const std::string& title, const std::string& text, const std::string& button,
                                    bool showCloseButton);

}  // namespace Ruvo::OutOfMatch::Screens::Shop
