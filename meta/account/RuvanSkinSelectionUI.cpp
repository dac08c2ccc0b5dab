/*
 * Steps through a list of skin ids by slot and pushes the chosen one to the name label, the lobby
 * stand and the account. InitSkinInterface has to run first, since it fills the list that the
 * button callbacks walk. It only picks the slot: drawing and announcing wait for
 * UpdateCurrentSkin, which both callbacks reach after moving CurrentSkinSlot.
 */
#include "meta/account/RuvanSkinSelectionUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "match/core/data/GameData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Account {

void RuvanSkinSelectionUI::Awake() {
    if (auto* next = _nextSkin.Get()) next->OnClick().AddListener([this] { NextSkinCallback(); });
    if (auto* previous = _previousSkin.Get()) previous->OnClick().AddListener([this] { PreviousSkinCallback(); });
}

void RuvanSkinSelectionUI::InitSkinInterface(const std::string& ruvanId, LobbyRuvanDisplayer* ruvanDisplayer,
                                             int skinSlot) {
    _ruvanId = ruvanId;
    _ruvanDisplayer = Engine::Handle<LobbyRuvanDisplayer>(ruvanDisplayer);
    _allSkins = RuvanSkinsManager::GetAllSkinIdsForRuvan(ruvanId);
    if (_allSkins.empty()) _allSkins.push_back(RuvanSkinsManager::DEFAULT_SKIN);
    const auto owned = RuvanSkinsManager::GetAccountSkinsForRuvan(ruvanId);
    _accountSkins = std::set<std::string>(owned.begin(), owned.end());
    CurrentSkinSlot = skinSlot;
    // The default look alone makes one entry, so the buttons and the name label are shown only
    // from two entries up.
    const bool hasSkins = _allSkins.size() > 1;
    for (Engine::GameObject* o : {_nextSkin.Get() ? &_nextSkin.Get()->GetGameObject() : nullptr,
                                  _previousSkin.Get() ? &_previousSkin.Get()->GetGameObject() : nullptr,
                                  _currentSkinNameText.Get() ? &_currentSkinNameText.Get()->GetGameObject() : nullptr})
        if (o) o->SetActive(hasSkins);
    if (!hasSkins) return;
    CurrentSkinSlot = 0;
    const std::string selected = RuvanSkinsManager::GetRuvanCurrentSkinId(ruvanId);
    // A selection that is missing from the list leaves slot 0, the default look.
    if (!selected.empty()) {
        auto it = std::find(_allSkins.begin(), _allSkins.end(), selected);
        if (it != _allSkins.end()) CurrentSkinSlot = static_cast<int>(it - _allSkins.begin());
    }
}

std::string RuvanSkinSelectionUI::GetCurrentSkin() const {
    // Slot 0 is the default look, and a slot outside the list is answered the same way instead of
    // being indexed.
    if (CurrentSkinSlot <= 0 || CurrentSkinSlot >= static_cast<int>(_allSkins.size())) return "";
    return _allSkins[static_cast<size_t>(CurrentSkinSlot)];
}

void RuvanSkinSelectionUI::NextSkinCallback() {
    if (_allSkins.empty()) return;
    CurrentSkinSlot = (CurrentSkinSlot + 1) % static_cast<int>(_allSkins.size());
    UpdateCurrentSkin(SwapAnimationType::Right);
}

void RuvanSkinSelectionUI::PreviousSkinCallback() {
    if (_allSkins.empty()) return;
    const int count = static_cast<int>(_allSkins.size());
    // Adding count keeps the left side of % from going negative: from slot 0 of 3, (0 - 1 + 3) % 3
    // gives 2, the last skin.
    CurrentSkinSlot = (CurrentSkinSlot - 1 + count) % count;
    UpdateCurrentSkin(SwapAnimationType::Left);
}

void RuvanSkinSelectionUI::UpdateCurrentSkin(SwapAnimationType ruvanSwapAnimationType) {
    const std::string skin = GetCurrentSkin();
    // The default look has no catalogue name, and asking GetSkinName for the empty id would log an
    // error, so the label is blanked instead.
    if (auto* text = _currentSkinNameText.Get()) text->SetText(skin.empty() ? "" : RuvanSkinsManager::GetSkinName(skin));
    if (auto* displayer = _ruvanDisplayer.Get()) {
        auto* data = Data::GameData::Instance();
        auto ruvan = data ? data->GetRuvanById(_ruvanId) : nullptr;
        if (ruvan) {
            displayer->ShowRuvan(*ruvan, skin, "", false, ruvanSwapAnimationType);
            displayer->TriggerCharacterAnimation(RuvanLobbyAnimationActivator::AnimationState::Intro);
        } else {
            Engine::Log::Error("No character data for the skin picker: " + _ruvanId);
        }
    }
    AccountManager::TrySetViewedRuvanSkin(skin);
    // Listeners run last, when the stand and the viewed mark have already been handled for the new
    // slot.
    OnSkinChanged.Invoke();
}

}  // namespace Ruvo::Account
