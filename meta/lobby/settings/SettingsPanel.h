#pragma once
// The settings screen (scene "Settings"): sound effects, music, the bad-connection indicator,
// locked movement, notifications, language, region and a postal address, each written to the
// local settings at once (nothing goes to the backend), the legal links, and the game-services
// sign-in and sign-out, which restart the client for the other account.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "match/core/data/ContentAssets.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/buttons/OnOffButtonUI.h"

namespace Ruvo::Lobby {

class SettingsPanel : public Helpers::RuvoSingleSceneManager {
public:
    static constexpr const char* SCENE_NAME = "Settings";

    Engine::Handle<UI::OnOffButtonUI> _soundEffectsButton, _musicButton, _badConnectionButton,
        _lockedMovementControlButton, _notificationsButton;
    Engine::Handle<Engine::UI::Dropdown> _languagesDropdown, _regionsDropdown;
    Engine::Handle<Engine::UI::Button> _editAddressButton;
    Engine::Handle<Engine::UI::InputField> _addressInputText;
    Engine::Handle<Engine::GameObject> _googleSignInButton, _googleSignOutButton;
    Engine::Handle<Engine::GameObject> _appleSignInButton, _appleSignOutButton;
    Data::LanguagesData _languagesData;
    Data::GeoRegionsData _regionsData;

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}

    void Start() override;
    void OnDestroy() override;

    void SoundEffectsToggleCallback(bool isOn);
    void MusicToggleCallback(bool isOn);
    void OnBadConnectionToggled(bool isOn);
    void LockedMovementControlToggleCallback(bool isOn);
    void NotificationsToggleCallback(bool isOn);
    void LanguageChanged(int index);
    void RegionChanged(int index);
    void EditAddressClickedCallback();
    void InputTextSelectedCallback();
    void BackToMenuCallback();
    void OpenPrivacyPolicyCallback();
    void OpenTermsOfServiceCallback();
    void NativeSignInCallback();
    void NativeSignOutCallback();

private:
    bool _accountSettingsInitialized = false;
    struct Binding {
        Engine::Handle<UI::OnOffButtonUI> button;
        Engine::UI::ListenerId id = 0;
    };
    std::vector<Binding> _switchBindings;
    Engine::UI::ListenerId _editListener = 0;
};

}  // namespace Ruvo::Lobby
