/*
 * Puts account data on the side bar's widgets and passes the inbox button on to the lobby menu.
 * Each method tolerates an absent widget by doing nothing with it. The portrait is the only
 * asynchronous part: its id is requested first, and the picture and badge are set when it arrives.
 */
#include "meta/lobbymenu/MenuSideBar.h"

#include "contracts/lobby/LobbyMenuHooks.h"
#include "engine/core/Log.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "meta/lobbymenu/LobbyMenuManager.h"

namespace Ruvo::Lobby {

void MenuSideBar::Start() {
    auto* text = _versionNumber.Get();
    if (!text) return;
    // Without loaded settings the label falls back to 0.0.0.
    const auto& settings = ::Bootstrap::Settings;
    text->SetText("Version " + (settings ? settings->VersionString : std::string("0.0.0")));
}

void MenuSideBar::ShowUsername(const std::string& name) {
    if (auto* text = _usernameText.Get()) {
        text->SetText(name);
        Engine::Log::Debug("Lobby: side bar shows the name " + text->GetText());
    }
}

// Goes through the lobby hook rather than calling ShowOwnPortrait directly, so what happens
// depends on the function installed there.
Engine::Promise<void> MenuSideBar::SetPortraitImage() { return LobbyMenuHooks::ShowOwnSideBarPortrait(); }

Engine::Promise<void> MenuSideBar::ShowOwnPortrait() {
    using OutOfMatch::AccountPortraits::AccountPortraitsManager;
    // The bar can be destroyed while the id is on its way; the handle lets the continuation notice
    // this and stop, where a captured this would dangle.
    Engine::Handle<MenuSideBar> self(this);
    return AccountPortraitsManager::GetAccountPortraitId(AccountPortraitsManager::LocalPlayerPublicId())
        .Then([self](const std::string& portraitId) {
            auto* bar = self.Get();
            if (!bar) return;
            if (auto* portrait = bar->_myPortrait.Get())
                portrait->InitializeWithNotifications(portraitId, AccountPortraitsNotificationsManager::CountUnseenPortraitIds());
        })
        .Catch([](const Engine::Error& error) {
            // A failed lookup ends here as a warning and the portrait keeps what it showed.
            Engine::Log::Warning("MenuSideBar: own portrait unknown: " + Engine::ErrorMessage(error));
        });
}

void MenuSideBar::SetPlayerXpBar(const Account::RoadLevelXpData& data) {
    auto* bar = _playerXPBar.Get();
    if (!bar) return;
    // Compared with >= so that a level beyond the last one also counts as full: with a last level
    // of 30, level 29 gives false, and 30 or 31 give true.
    const bool isMax = data.Level >= Account::ProgressionRoadsManager::GetRoadLastLevel(Account::RoadType::Xp);
    bar->SetProgressInstantly(data.Level, data.Xp, 0, data.XpMax, true, isMax);
}

void MenuSideBar::OpenInboxButtonCallback() {
    if (auto* menu = LobbyMenuManager::Instance()) menu->OpenInboxButtonClicked();
}

}  // namespace Ruvo::Lobby
