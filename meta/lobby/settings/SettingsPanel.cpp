/*
 * Connects the settings screen's controls to AccountSettings. Start attaches the listeners, fills
 * the dropdowns and picks the sign-in buttons, while the first OnSceneActivated puts the stored
 * values on the switches. After that each control's callback writes its own setting, and the music
 * switch also notifies listeners. Signing out, or a sign-in that ends in the native status, goes
 * through RestartForOtherAccount. The widgets are reached through handles that are checked before
 * use, so a layout may leave some out.
 */
#include "meta/lobby/settings/SettingsPanel.h"

#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/ISettingsListener.h"
#include "contracts/lobby/SettingsSignInHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "foundation/game/AccountSettings.h"
#include "foundation/game/sound/SoundManager.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Lobby {
namespace {

using Settings::AccountSettings;

void SetActive(const Engine::Handle<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// An empty address is caught before OpenURL is called, and a refused one ends in the same warning.
void OpenLink(const std::string& url) {
    if (url.empty() || !Engine::Application::OpenURL(url)) Engine::Log::Warning("SettingsPanel: cannot open link '" + url + "'");
}

void PlayClick() {
    auto* sounds = ::SoundManager::Instance();
    if (sounds && sounds->ButtonClickedSound) sounds->PlayUISfx(sounds->ButtonClickedSound);
}

// The swap is prepared before the reset, while the client's services are still those of the old
// account.
void RestartForOtherAccount() {
    Account::ClientServices::PrepareForAccountSwap();
    Helpers::AppResetManager::ResetWithoutNotifying();
}

}  // namespace

void SettingsPanel::Start() {
    auto bindSwitch = [this](const Engine::Handle<UI::OnOffButtonUI>& handle, void (SettingsPanel::*callback)(bool)) {
        auto* button = handle.Get();
        if (!button) return;
        // The lambda holds a bare this, so the id is kept next to its button for OnDestroy to
        // remove the listener.
        _switchBindings.push_back({handle, button->Toggled.AddListener([this, callback](bool on) { (this->*callback)(on); })});
    };
    bindSwitch(_soundEffectsButton, &SettingsPanel::SoundEffectsToggleCallback);
    bindSwitch(_musicButton, &SettingsPanel::MusicToggleCallback);
    bindSwitch(_badConnectionButton, &SettingsPanel::OnBadConnectionToggled);
    bindSwitch(_lockedMovementControlButton, &SettingsPanel::LockedMovementControlToggleCallback);
    bindSwitch(_notificationsButton, &SettingsPanel::NotificationsToggleCallback);

    if (auto* input = _addressInputText.Get()) {
        input->SetTextWithoutNotify(AccountSettings::Address());
        // The field starts locked; EditAddressClickedCallback unlocks it and stores the text on
        // the next press.
        input->SetInteractable(false);
        input->OnSelectEvent().AddListener([this](const std::string&) { InputTextSelectedCallback(); });
    }
    if (auto* edit = _editAddressButton.Get()) _editListener = edit->OnClick().AddListener([this] { EditAddressClickedCallback(); });

    if (auto* languages = _languagesDropdown.Get()) {
        languages->OnValueChanged().AddListener([this](int index) { LanguageChanged(index); });
        std::vector<Engine::UI::Dropdown::OptionData> options;
        // The options keep the order of the data list, because LanguageChanged uses the dropdown's
        // value as an index into that list.
        for (const auto& l : _languagesData.Languages) options.push_back({l.Name, l.Icon});
        languages->ClearOptions();
        languages->AddOptions(options);
        // Set without notifying, so that filling the list does not write the first language into
        // the settings or play the click.
        languages->SetValueWithoutNotify(0);
    }
    if (auto* regions = _regionsDropdown.Get()) {
        regions->OnValueChanged().AddListener([this](int index) { RegionChanged(index); });
        std::vector<Engine::UI::Dropdown::OptionData> options;
        for (const auto& r : _regionsData.Regions) options.push_back({r.Name, ""});
        regions->ClearOptions();
        regions->AddOptions(options);
        // Silent for the same reason as the language list: a notification here would store the
        // first region.
        regions->SetValueWithoutNotify(0);
    }

    // Just one of the two Google buttons shows, depending on whether the current sign-in is
    // native; both Apple buttons stay hidden.
    const bool native = Account::AccountManager::GetSignInStatus() == Account::UserSignInStatus::Native;
    SetActive(_googleSignOutButton, native);
    SetActive(_googleSignInButton, !native);
    SetActive(_appleSignInButton, false);
    SetActive(_appleSignOutButton, false);
}

// A button may be destroyed before the panel, so each handle is checked before its listener is
// removed.
void SettingsPanel::OnDestroy() {
    for (auto& b : _switchBindings)
        if (auto* button = b.button.Get()) button->Toggled.RemoveListener(b.id);
    _switchBindings.clear();
    if (auto* edit = _editAddressButton.Get()) edit->OnClick().RemoveListener(_editListener);
}

void SettingsPanel::OnSceneActivated() {
    // The stored values are applied once per panel. On later activations the switches already show
    // the player's choices, since each toggle goes straight to the settings.
    if (_accountSettingsInitialized) return;
    _accountSettingsInitialized = true;
    auto set = [](const Engine::Handle<UI::OnOffButtonUI>& handle, bool on) {
        if (auto* button = handle.Get()) {
            button->SetState(on);
            button->FlipGraphics(on, true);
        }
    };
    set(_soundEffectsButton, AccountSettings::SoundEffects().Value());
    set(_badConnectionButton, AccountSettings::IsBadConnectionDisplayRequired().Value());
    set(_musicButton, AccountSettings::Music().Value());
    set(_lockedMovementControlButton, AccountSettings::LockedMovementControl());
    set(_notificationsButton, AccountSettings::Notifications());
}

void SettingsPanel::SoundEffectsToggleCallback(bool isOn) { AccountSettings::SoundEffects().SetValue(isOn); }

// The setting is stored before the listeners are told, so a listener that reads it sees the new
// value.
void SettingsPanel::MusicToggleCallback(bool isOn) {
    AccountSettings::Music().SetValue(isOn);
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<ISettingsListener>(
        [isOn](ISettingsListener& l) { l.OnMusicToggled(isOn); });
}

void SettingsPanel::OnBadConnectionToggled(bool isOn) { AccountSettings::IsBadConnectionDisplayRequired().SetValue(isOn); }
void SettingsPanel::LockedMovementControlToggleCallback(bool isOn) { AccountSettings::LockedMovementControl() = isOn; }
void SettingsPanel::NotificationsToggleCallback(bool isOn) { AccountSettings::Notifications() = isOn; }

void SettingsPanel::LanguageChanged(int index) {
    PlayClick();
    auto* list = _languagesDropdown.Get();
    // The dropdown's own value wins, and the passed index serves when the dropdown is gone. With
    // three languages, 0 to 2 are stored, while -1 or 3 leaves the setting as it was, though the
    // click has already played.
    const int selected = list ? list->Value() : index;
    if (selected >= 0 && selected < static_cast<int>(_languagesData.Languages.size()))
        AccountSettings::Language() = _languagesData.Languages[selected].Code;
}

void SettingsPanel::RegionChanged(int index) {
    PlayClick();
    auto* list = _regionsDropdown.Get();
    // Follows the same rule as LanguageChanged, with the region's GeoCode as the stored value.
    const int selected = list ? list->Value() : index;
    if (selected >= 0 && selected < static_cast<int>(_regionsData.Regions.size()))
        AccountSettings::GeoCode() = _regionsData.Regions[selected].GeoCode;
}

// One button serves both steps, and the field's interactable state tells which is due. The first
// press unlocks the field and returns; the second locks it and stores the text, so an edit that is
// not confirmed with a second press is not saved.
void SettingsPanel::EditAddressClickedCallback() {
    auto* input = _addressInputText.Get();
    if (!input) return;
    if (!input->Interactable()) {
        input->SetInteractable(true);
        return;
    }
    input->SetInteractable(false);
    AccountSettings::Address() = input->GetText();
}

// Reports the opening keyboard to the reset manager when there is one.
void SettingsPanel::InputTextSelectedCallback() {
    if (auto* reset = Helpers::AppResetManager::Instance()) reset->KeyboardActivated();
}

void SettingsPanel::BackToMenuCallback() { Helpers::RuvoScenesManager::ActivateScene("Menu").Done(); }

// Does nothing, not even a warning, when the bootstrap settings are absent; an empty link in them
// is logged by OpenLink.
void SettingsPanel::OpenPrivacyPolicyCallback() {
    if (Bootstrap::Settings) OpenLink(Bootstrap::Settings->PrivacyPolicyLink);
}

void SettingsPanel::OpenTermsOfServiceCallback() {
    if (Bootstrap::Settings) OpenLink(Bootstrap::Settings->TermsOfUseLink);
}

// Signs out before the restart, so the client does not start again under the old sign-in.
void SettingsPanel::NativeSignOutCallback() {
    SettingsSignInHooks::SignOut();
    RestartForOtherAccount();
}

void SettingsPanel::NativeSignInCallback() {
    SettingsSignInHooks::OpenSignInDialog(true).Then(
        [] {
            // The end of the dialog alone does not prove a sign-in, so the status is read again
            // and the client restarts just when it is native.
            if (Account::AccountManager::GetSignInStatus() == Account::UserSignInStatus::Native) RestartForOtherAccount();
        },
        [](const Engine::Error& error) {
            Engine::Log::Warning("SettingsPanel: sign-in ended with an error: " + Engine::ErrorMessage(error));
        });
}

}  // namespace Ruvo::Lobby
