#pragma once
// The screen overlay of a match on the client: the three sticks, the start countdown, the
// players left, the team bars, the respawn countdown over a darkened screen, the spectate
// exit and cover, the training's quit button, the screen borders, the local player's currency,
// the hit flash, the match-ended banner, the fade-in of the whole overlay and the kill feed.
// It decides nothing: the match flows, the player registry, the teams and the effects call it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contracts/matchclient/IMatchFlowUI.h"
#include "contracts/matchclient/IMatchHud.h"
#include "contracts/matchclient/IMatchUI.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/game/ui/FlashEffectForUI.h"
#include "match/client/ui/InMatchAnnouncementsManager.h"
#include "match/client/ui/PlayerInMatchCurrencyUI.h"
#include "match/client/ui/TeamProgressUI.h"

namespace Engine::UI {
class GraphicRaycaster;
}

namespace Ruvo::Match {

class IRuvoJoystick;

class MatchUI : public Engine::Component, public IMatchUI, public IMatchFlowUI, public IMatchHud {
public:
    enum class JoystickKind { Movement, RegularAttack, SuperShot };
    // The input side makes each stick under its holder object on the overlay; without it the
    // overlay has no sticks. The canvas's raycaster is handed to the touch input and taken back.
    static inline std::function<IRuvoJoystick*(Engine::GameObject& holder, JoystickKind kind)> MakeJoystick;
    static inline std::function<void(Engine::UI::GraphicRaycaster&)> AssignGraphicRaycaster;
    static inline std::function<void(Engine::UI::GraphicRaycaster&)> RemoveGraphicRaycaster;

    static constexpr const char* RespawnTitle = "Back in";

    IRuvoJoystick* _movementJoystick = nullptr;
    IRuvoJoystick* _regularAttackJoystick = nullptr;
    IRuvoJoystick* _superShotJoystick = nullptr;
    Engine::Handle<Engine::UI::Text> _matchStartCountdownText;
    Engine::Handle<Engine::UI::Text> _playersCounterText;
    Engine::Handle<Engine::UI::Text> _respawnCountrdowText;
    Engine::Handle<Engine::UI::Text> _matchEndedText;
    Engine::Handle<Engine::GameObject> _teamProgressBarsContainer;
    Engine::Handle<TeamProgressUI> _myTeamProgressBar;
    Engine::Handle<TeamProgressUI> _enemyTeamProgressBar;
    Engine::Handle<Engine::GameObject> _teamTerritoryProgressBarsContainer;
    Engine::Handle<TeamProgressUI> _myTeamTerritoryProgressBar;
    std::vector<Engine::Handle<TeamProgressUI>> _enemyTeamTerritoryProgressBars;
    Engine::Handle<InMatchAnnouncementsManager> _announcementsManager;
    Engine::Handle<Engine::UI::CanvasGroup> _generalCanvasGroup;
    Engine::Handle<Engine::UI::CanvasGroup> _spectateModeCover;
    Engine::Handle<Utils::FlashEffectForUI> _getHitEffect;
    Engine::Handle<Utils::FlashEffectForUI> _darkScreen;
    Engine::Handle<Engine::UI::Button> _quitMatchButton;
    Engine::Handle<Engine::UI::Button> _exitMatchOnSpectateButton;
    Engine::Handle<Engine::GameObject> _screenBorders;
    Engine::Handle<Engine::GameObject> _ruvansLeftContainer;
    Engine::Handle<PlayerInMatchCurrencyUI> _playerCurrency;
    Engine::Handle<Engine::UI::GraphicRaycaster> _raycaster;
    float _spectateModeCoverFadeInDuration = 1.0f;
    float _fadeInOutDuration = 0.75f;
    float _alphaIntensity = 0.75f;

    // The overlay's own object tree with the template's defaults (the registered template).
    static void Build(Engine::GameObject& root);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // IMatchUI
    IRuvoJoystick* MovementJoystick() override { return _movementJoystick; }
    IRuvoJoystick* RegularAttackJoystick() override { return _regularAttackJoystick; }
    IRuvoJoystick* SuperShotJoystick() override { return _superShotJoystick; }
    // IMatchFlowUI
    void SetAlpha(float alpha) override { SetEntireUIAlpha(alpha); }
    void StartBlackScreenFadeOut() override { ActivateBlackScreenFadeOut(); }
    void SetSpectateControlsVisible(bool visible) override;
    void SetUserControlsActive(bool active) override;
    void SetStartCountdownText(const std::string& text) override { SetMatchStartCountdownText(text); }
    void HideStartCountdown() override { DeactivateMatchStartCountdownText(); }
    void MatchEnded() override;
    // IMatchHud
    void SetPlayersCounter(int alivePlayers) override { UpdatePlayersCount(alivePlayers); }
    void StartRespawnCountdown(float duration) override;
    void SetTeamCurrencyStatus(int myTeamScore, int enemyTeamScore) override {
        UpdateTeamsCurrencyStatus(myTeamScore, enemyTeamScore);
    }
    void UpdateTerritoryStatus(int teamId) override { UpdateTeamsTerritoryStatus(teamId); }

    void SetControlsEnabled(bool value, bool applyVisiblity);
    void ActivateUserControls() { SetControlsEnabled(true, true); }
    void DeactivateUserControls(bool hide) { SetControlsEnabled(false, hide); }
    void FlipUserJoysticks();
    void SetMatchStartCountdownText(const std::string& text);
    void DeactivateMatchStartCountdownText();
    void UpdatePlayersCount(int count);
    void UpdateTeamsCurrencyStatus(int myTeamScore, int enemyTeamScore);
    void UpdateTeamsTerritoryStatus(int teamId);
    void ResetTerritoryTeamsStatus();
    void ShowSpectateModeControls();
    void HideSpectateModeControls();
    void SetEntireUIAlpha(float alpha);
    void ActivateBlackScreenFadeOut();
    void ActivateGetHitEffect();
    void TogglePlayerCurrencyDisplay(bool isActive);
    void SetBordersVisibility(bool isvisible);
    void CurrencyChangedCallback();

    bool RespawnCountdownRunning() const { return _respawnCountdown.has_value(); }
    InMatchAnnouncementsManager* AnnouncementsManager() const { return _announcementsManager.Get(); }

private:
    void BasicAssetsLoaded();
    Engine::Routine RespawnCountdown(float duration);
    void StopRespawnCountdown();

    std::optional<Engine::RoutineHandle> _respawnCountdown;
    Engine::Tween _spectateCoverFade;
    std::optional<Engine::UI::ListenerId> _quitListener;
    std::optional<Engine::UI::ListenerId> _exitSpectateListener;
    std::optional<Engine::CallbackId> _currencySubscription;
    Engine::Handle<Engine::Component> _currencySource;
};

}  // namespace Ruvo::Match
