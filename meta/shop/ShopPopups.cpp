/*
 * Opens the shared pop-up for the shop, or logs the message as an error and returns a resolved
 * promise, so callers can chain on the result in either case.
 */
#include "meta/shop/ShopPopups.h"

#include "engine/core/Log.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

Engine::Promise<void> ShowShopPopup(const std::string& title, const std::string& text, const std::string& button,
                                    bool showCloseButton) {
    if (auto* popup = Ruvo::UI::GenericPopupManager::Popup()) return popup->Open(title, text, button, showCloseButton);
    Engine::Log::Error("Shop: " + title + ": " + text);
    return Engine::Promise<void>::Resolved();
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
