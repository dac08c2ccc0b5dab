/*
 * Asks for the shared pop-up anew on each call, so one that appears later is used without
 * registration, and callers get a promise to chain on either way.
 */
#include "meta/account/AccountPopups.h"

#include "engine/core/Log.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Account {

Engine::Promise<void> ShowAccountPopup(const std::string& title, const std::string& text, const std::string& button) {
    if (UI::GenericPopup* popup = UI::GenericPopupManager::Popup()) return popup->Open(title, text, button, true);
    Engine::Log::Error("Pop-up not shown (no pop-up manager): " + title + ": " + text);
    return Engine::Promise<void>::Resolved();
}

}  // namespace Ruvo::Account
