#pragma once
// The account screen (scene "AccountInfoScreen"): the player's name, public id, best coins and
// stars, XP level, wins per match type and portrait. From it the player renames the account and
// picks a portrait from the collection; the chosen portrait is saved when the player leaves.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/lobby/portraits/PortraitController.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/LevelProgressUI.h"

namespace Ruvo::ScreenManagers {

// One match type's wins on the account screen.
class MatchTypeWinsDisplay : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> MatchTypeNameText;
    Engine::Handle<Engine::UI::Text> MatchTypeWinsText;
};

class AccountInfoScreenManager : public Helpers::RuvoSingleSceneManager {
public:
    using PortraitController = OutOfMatch::AccountPortraits::PortraitController;
    static constexpr const char* SCENE_NAME = "AccountInfoScreen";

    Engine::Handle<Engine::UI::Button> _homeButton, _backButton, _changePlayerNameButton, _openPortraitsShopButton;
    std::vector<Engine::Handle<Engine::UI::Button>> _closePortraitsShopButtons;
    Engine::Handle<Engine::GameObject> _enterNamePanel;  // the name prompt's object
    Engine::Handle<PortraitController> _myPortrait;
    Engine::Handle<PortraitController> _myPortraitEnterNamePanel;
    Engine::Handle<Engine::UI::Text> _playerNameText, _playerIdText, _highestRuvoCoinsText, _highestRuvoStarsText;
    Engine::Handle<UI::LevelProgressUI> _playerXPBar;
    Engine::Handle<Engine::GameObject> _matchTypeWinsDisplaysContainer;
    std::string _matchTypeWinsDisplayTemplate;  // a template whose root carries a MatchTypeWinsDisplay
    Engine::Handle<Engine::GameObject> _portraitsShopContainer;
    Engine::Handle<Engine::GameObject> _portraitContainer;
    std::string _portraitTemplate;  // a template whose root carries a PortraitController

    static AccountInfoScreenManager* Instance() { return _instance.Get(); }

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateUI();
    void SetAccountInfo();
    void SetPlayerXpInfo();
    void TrySetMatchTypeWinsDisplays();
    void InitializePortraits();
    Engine::Promise<void> SetMyPortraitImage();
    void SetPortraitSelectionInventory();
    // Saves the chosen portrait when it differs from the account's.
    Engine::Promise<void> TrySetAccountPortrait();
    void OnPortraitSelectedClicked(const std::string& portraitId);
    void HomeClicked() { OpenMenu(); }
    void BackClicked() { OpenMenu(); }
    void ChangePlayerNameClicked();
    void OnOpenPortraitsShopCollectionClicked();
    void OnClosePortraitsShopCollectionClicked();
    void OpenMenu();

    const std::string& LastPortraitId() const { return _lastPortraitId; }
    const std::vector<Engine::Handle<PortraitController>>& SelectablePortraits() const { return _selectablePortraits; }

private:
    static inline Engine::Handle<AccountInfoScreenManager> _instance;
    bool _isMatchTypeWinsInitialized = false;
    std::string _lastPortraitId;
    std::vector<Engine::Handle<PortraitController>> _selectablePortraits;
    std::vector<std::pair<Engine::UI::Button*, Engine::UI::ListenerId>> _bound;
    Engine::CallbackId _portraitClickListener = 0;
    bool _portraitClickBound = false;
};

}  // namespace Ruvo::ScreenManagers
