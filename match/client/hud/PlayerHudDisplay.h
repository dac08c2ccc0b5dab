#pragma once
// A player's heads-up display: the hit point bar of the base, the player's name (plain text),
// the local player's ammunition bar and marker, the buff level, keys and carried currency.
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/game/ui/FlashEffectForUI.h"
#include "foundation/game/ui/ShakeEffect.h"
#include "match/client/hud/BaseHudDisplay.h"
#include "match/players/Player.h"
#include "shell/ui/progress/ProgressBarWithBrackets.h"

namespace Ruvo::Match {

class Player;
class WeaponController;

class PlayerHudDisplay : public BaseHudDisplay {
public:
    struct AmmoFill {
        float Back = 1.0f;
        float Front = 1.0f;
    };
    // The two ammunition sliders: full with a full clip; otherwise the shot being reloaded grows
    // on the back slider ahead of the loaded shots (the front), and with no reload time the back
    // one shows what the front one does.
    static AmmoFill AmmoSliders(int shotsLeft, int clipSize, float timeLeftForReload, float reloadTime);

    Engine::Handle<Player> _player;
    Engine::Handle<Engine::UI::Text> _playerNameText;
    Engine::Handle<Engine::GameObject> _currencyContainer;
    Engine::Handle<Engine::UI::Text> _currencyText;
    Engine::Handle<Engine::UI::Image> _currencyIconImage;
    std::string _ruvoCoinsIcon;
    std::string _diamondsIcon;
    Engine::Color _ruvoCoinsTextColor = Engine::Colors::White;
    Engine::Color _diamondsTextColor = Engine::Colors::White;
    Engine::Handle<Engine::GameObject> _localPlayerBuffsAmountContainer;
    Engine::Handle<Engine::UI::Text> _localPlayerbuffsAmountText;
    Engine::Handle<Engine::GameObject> _otherPlayersBuffsAmountContainer;
    Engine::Handle<Engine::UI::Text> _otherPlayersbuffsAmountText;
    Engine::Handle<Engine::GameObject> _keysAmountContainer;
    Engine::Handle<Engine::UI::Text> _keysAmountText;
    Engine::Handle<Engine::GameObject> _weaponBar;
    Engine::Handle<UI::ProgressBarWithBrackets> _bracketsController;
    Engine::Handle<Engine::UI::Slider> _weaponBarFillBack;
    Engine::Handle<Engine::UI::Slider> _weaponBarFillFront;
    Engine::Handle<Utils::ShakeEffect> _weaponBarShaker;
    Engine::Handle<Utils::FlashEffectForUI> _flashEffect;
    std::string _localPlayerIndicatorTemplate;

    void Watch(Player& player) { _player = Engine::Handle<Player>(&player); }
    void LateUpdate() override;
    void ActivateNoAmmoEffect();

    int NoAmmoEffectsShown() const { return _noAmmoEffects; }
    Engine::UI::Text* BuffsAmountText() const { return _buffsAmountText.Get(); }

protected:
    bool IsVisible() const override;
    int Hp() const override;
    int HpMax() const override;
    bool IsAlive() const override;
    bool IsFriendly() const override;
    void Initialized() override;
    void LateUpdateExtension() override;

private:
    bool IsLocal() const;
    WeaponController* Weapon() const;
    void RefreshBuffs();
    void RefreshKeys();
    void RefreshCurrency();
    void OnIsAliveChanged(bool alive);

    Engine::Handle<Engine::UI::Text> _buffsAmountText;
    bool _initialized = false;
    int _lastCurrency = 0;
    std::optional<bool> _lastAlive;
    int _lastBuffs = -1;
    int _lastKeys = -1;
    int _lastEmptyClipFeedback = 0;
    std::string _loggedLocalHealth;
    void LogLocalHealthShown();
    int _lastSeenHp = 0;
    int _noAmmoEffects = 0;
};

}  // namespace Ruvo::Match
