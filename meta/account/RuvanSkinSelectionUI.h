#pragma once
// Browses the looks of one character next to its stand: the default look first, then every
// catalogue skin of the character, owned or not; previous and next wrap around. The shown look
// goes on the stand, is marked viewed when owned, and every change is announced.
#include <set>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/account/LobbyRuvanDisplayer.h"

namespace Ruvo::Account {

class RuvanSkinSelectionUI : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Button> _nextSkin;
    Engine::Handle<Engine::UI::Button> _previousSkin;
    Engine::Handle<Engine::UI::Text> _currentSkinNameText;
    Engine::CallbackList<> OnSkinChanged;
    int CurrentSkinSlot = 0;

    // The buttons call the callbacks.
    void Awake() override;

    void InitSkinInterface(const std::string& ruvanId, LobbyRuvanDisplayer* ruvanDisplayer, int skinSlot = 0);
    std::string GetCurrentSkin() const;
    void NextSkinCallback();
    void PreviousSkinCallback();
    void UpdateCurrentSkin(SwapAnimationType ruvanSwapAnimationType = SwapAnimationType::None);

    const std::vector<std::string>& AllSkins() const { return _allSkins; }

private:
    std::vector<std::string> _allSkins;
    std::set<std::string> _accountSkins;
    std::string _ruvanId;
    Engine::Handle<LobbyRuvanDisplayer> _ruvanDisplayer;
};

}  // namespace Ruvo::Account
