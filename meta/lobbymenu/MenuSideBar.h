#pragma once
// The lobby's slide-in side bar: the account name, the version, the XP bar, the own portrait
// and the inbox button.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Text.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/lobby/portraits/PortraitController.h"
#include "shell/ui/progress/LevelProgressUI.h"

namespace Ruvo::Lobby {

class MenuSideBar : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _usernameText;
    Engine::Handle<Engine::UI::Text> _versionNumber;
    Engine::Handle<UI::LevelProgressUI> _playerXPBar;
    Engine::Handle<OutOfMatch::AccountPortraits::PortraitController> _myPortrait;

    void Start() override;
    void ShowUsername(const std::string& name);
    Engine::Promise<void> SetPortraitImage();
    // The logged-in account's portrait on _myPortrait, badged with the unseen portraits.
    Engine::Promise<void> ShowOwnPortrait();
    void SetPlayerXpBar(const Account::RoadLevelXpData& data);
    void OpenInboxButtonCallback();
    UI::LevelProgressUI* PlayerXPBar() const { return _playerXPBar.Get(); }
};

}  // namespace Ruvo::Lobby
