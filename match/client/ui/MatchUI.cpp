/*
 * Drives the match overlay on the client by showing, hiding and filling widgets that were wired
 * into its fields beforehand. Start puts most of them into a hidden state, and once the basic
 * assets are loaded BasicAssetsLoaded turns on those that fit the match type. From then on callers
 * push counts, scores and countdowns in, while team and currency data is read from
 * MatchClientView::Current() at the moment of use. Widgets are looked up through handles and
 * skipped when absent. A stored routine handle marks a respawn countdown as running.
 */
#include "match/client/ui/MatchUI.h"

#include <cmath>

#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Log.h"
#include "engine/ui/GraphicRaycaster.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/client/ui/MatchClientView.h"
#include "match/core/MatchService.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"

namespace Ruvo::Match {

namespace {

constexpr const char* TrainingMatchType = "training";
// Below this a countdown's remainder is spent (float steps of whole seconds).
constexpr float SpentRemainder = 1e-4f;

// Does nothing when the handle yields no object, so callers may pass a widget that was not built
// or is already gone.
void Show(const Engine::Handle<Engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
// Switches the game object that carries the component, not the component itself.
template <class C>
void ShowOwner(const Engine::Handle<C>& component, bool shown) {
    if (auto* c = component.Get()) c->GetGameObject().SetActive(shown);
}

}  // namespace

// The overlay is the instance from the moment it exists: local play finds its local player in
// the frame the overlay is made, and that player's controller takes the sticks from it at once.
void MatchUI::Awake() {
    // An instance that is already installed stays; a second overlay does not push it out.
    if (IMatchUI::Instance() == nullptr) IMatchUI::Install(this);
}

void MatchUI::Start() {
    // The slot can have become free since Awake, for example when an earlier overlay was destroyed
    // and cleared it.
    if (IMatchUI::Instance() == nullptr) IMatchUI::Install(this);
    ShowOwner(_quitMatchButton, false);
    Engine::Handle<MatchUI> self(this);
    // The listener ids are kept because OnDestroy needs them to remove these listeners. The view
    // is looked up at the click, not captured here.
    if (auto* quit = _quitMatchButton.Get())
        _quitListener = quit->OnClick().AddListener([] { MatchClientView::Current().ManualQuitMatch(); });
    if (auto* exit = _exitMatchOnSpectateButton.Get())
        _exitSpectateListener = exit->OnClick().AddListener([] { MatchClientView::Current().ExitSpectateMode(); });
    if (auto* cover = _spectateModeCover.Get()) cover->SetAlpha(0.0f);
    ShowOwner(_playersCounterText, false);
    Show(_teamProgressBarsContainer, false);
    Show(_teamTerritoryProgressBarsContainer, false);
    ShowOwner(_respawnCountrdowText, false);
    ShowOwner(_matchEndedText, false);
    if (auto* currency = _playerCurrency.Get()) currency->Deactivate();
    // The hook is a std::function that may be unset, and calling an empty one would throw.
    if (auto* raycaster = _raycaster.Get(); raycaster && AssignGraphicRaycaster) AssignGraphicRaycaster(*raycaster);
    SetControlsEnabled(false, true);
    // The overlay may be destroyed before the assets arrive, so the callback holds a handle and
    // checks it instead of capturing this.
    MatchClientView::Current().WhenBasicAssetsLoaded([self] {
        if (auto* ui = self.Get()) ui->BasicAssetsLoaded();
    });
}

void MatchUI::OnDestroy() {
    // Clears the slot only if this overlay holds it; otherwise another overlay would lose its
    // place as the instance.
    if (IMatchUI::Instance() == this) IMatchUI::Install(nullptr);
    if (auto* raycaster = _raycaster.Get(); raycaster && RemoveGraphicRaycaster) RemoveGraphicRaycaster(*raycaster);
    // The source is stored as a plain component handle, hence the cast back. If the manager is
    // already gone the cast of null gives null and the removal is skipped.
    if (auto* source = dynamic_cast<PlayerPickupsManager*>(_currencySource.Get()); source && _currencySubscription)
        source->ClientCurrencyUpdate.Remove(*_currencySubscription);
    _currencySubscription.reset();
    if (!MatchClientView::Current().InMatch()) return;
    if (auto* quit = _quitMatchButton.Get(); quit && _quitListener) quit->OnClick().RemoveListener(*_quitListener);
    if (auto* exit = _exitMatchOnSpectateButton.Get(); exit && _exitSpectateListener)
        exit->OnClick().RemoveListener(*_exitSpectateListener);
    StopAllRoutines();
    _respawnCountdown.reset();
    _spectateCoverFade.Kill();
}

void MatchUI::BasicAssetsLoaded() {
    MatchClientView& view = MatchClientView::Current();
    if (view.MatchTypeId() == TrainingMatchType) ShowOwner(_quitMatchButton, true);
    Show(_screenBorders, !view.ArenaLocksCameraOnX());
    // Team matches show shared scores in place of the player's own currency and the players left,
    // and they return before the currency subscription. A team match of some other type shows
    // neither set of bars, as Start hid both.
    if (view.IsTeamsMatch()) {
        TogglePlayerCurrencyDisplay(false);
        Show(_ruvansLeftContainer, false);
        if (view.IsCaptureCoinMatch() || view.IsBaseBustersMatch() || view.IsQuickAndDirtyMatch())
            Show(_teamProgressBarsContainer, true);
        else if (view.IsTerritoryControlMatch())
            Show(_teamTerritoryProgressBarsContainer, true);
        return;
    }
    TogglePlayerCurrencyDisplay(true);
    Show(_ruvansLeftContainer, true);
    // Fills in the current amount now instead of waiting for the first update.
    CurrencyChangedCallback();
    Player* local = view.LocalPlayer();
    if (PlayerPickupsManager* pickups = local ? local->PickupsManager() : nullptr) {
        Engine::Handle<MatchUI> self(this);
        _currencySource = Engine::Handle<Engine::Component>(pickups);
        _currencySubscription = pickups->ClientCurrencyUpdate.Add([self] {
            if (auto* ui = self.Get()) ui->CurrencyChangedCallback();
        });
    }
}

// With applyVisiblity false the sticks are switched but stay as visible as they were, which is
// what DeactivateUserControls(false) relies on.
void MatchUI::SetControlsEnabled(bool value, bool applyVisiblity) {
    // The movement stick keeps taking touches; the player controller ignores it while off.
    if (_movementJoystick) _movementJoystick->SetEnabled(true);
    if (_regularAttackJoystick) _regularAttackJoystick->SetEnabled(value);
    if (_superShotJoystick) _superShotJoystick->SetEnabled(value);
    if (!applyVisiblity) return;
    for (IRuvoJoystick* stick : {_movementJoystick, _regularAttackJoystick, _superShotJoystick})
        if (stick) stick->SetVisible(value);
}

void MatchUI::FlipUserJoysticks() {
    for (IRuvoJoystick* stick : {_movementJoystick, _regularAttackJoystick, _superShotJoystick})
        if (stick) stick->SetFlipped();
}

void MatchUI::SetSpectateControlsVisible(bool visible) {
    if (visible)
        ShowSpectateModeControls();
    else
        HideSpectateModeControls();
}

void MatchUI::SetUserControlsActive(bool active) {
    if (active)
        ActivateUserControls();
    else
        DeactivateUserControls(true);
}

void MatchUI::SetMatchStartCountdownText(const std::string& text) {
    if (auto* t = _matchStartCountdownText.Get()) {
        t->SetText(text);
        t->GetGameObject().SetActive(true);
    }
}

void MatchUI::DeactivateMatchStartCountdownText() { ShowOwner(_matchStartCountdownText, false); }

void MatchUI::UpdatePlayersCount(int count) {
    if (auto* t = _playersCounterText.Get()) {
        t->SetText(std::to_string(count));
        t->GetGameObject().SetActive(true);
    }
}

// Brackets divide the bar and do not change its scale. With 10 points needed there are 10
// brackets, but in base busters with 3 structures per team the same 10 points are split into 3.
void MatchUI::UpdateTeamsCurrencyStatus(int myTeamScore, int enemyTeamScore) {
    MatchClientView& view = MatchClientView::Current();
    const int max = view.CurrencyRequiredForVictory();
    const int brackets = view.IsBaseBustersMatch() ? view.StructuresPerTeam() : max;
    if (auto* mine = _myTeamProgressBar.Get()) mine->SetProgress(myTeamScore, max, brackets);
    if (auto* theirs = _enemyTeamProgressBar.Get()) theirs->SetProgress(enemyTeamScore, max, brackets);
}

void MatchUI::UpdateTeamsTerritoryStatus(int teamId) {
    MatchClientView& view = MatchClientView::Current();
    const auto team = view.Team(teamId);
    if (!team) {
        Engine::Log::Warning("MatchUI: No client team " + std::to_string(teamId) + " for a territory bar");
        return;
    }
    TeamProgressUI* bar = nullptr;
    if (team->UIOrder == 1) {
        // UI order 1 is the own bar, so enemy bars start at order 2: order 3 takes index 1. The
        // lower bound keeps the index from going negative, and the cast keeps the comparison
        // signed.
        bar = _myTeamTerritoryProgressBar.Get();
    } else if (team->UIOrder >= 2 && team->UIOrder - 2 < static_cast<int>(_enemyTeamTerritoryProgressBars.size())) {
        bar = _enemyTeamTerritoryProgressBars[static_cast<size_t>(team->UIOrder - 2)].Get();
    }
    if (!bar) {
        Engine::Log::Warning("MatchUI: No territory bar for the UI order " + std::to_string(team->UIOrder) +
                             " of team " + std::to_string(teamId));
        return;
    }
    bar->SetProgress(team->Score, view.CurrencyRequiredForVictory(), 10);
}

// Zeroes nothing itself: it redraws the bars from the scores the teams hold now.
void MatchUI::ResetTerritoryTeamsStatus() {
    for (int teamId : MatchClientView::Current().TeamIds()) UpdateTeamsTerritoryStatus(teamId);
}

void MatchUI::StartRespawnCountdown(float duration) {
    if (auto* dark = _darkScreen.Get()) {
        Utils::FlashEffectData data;
        data.InAlpha = _alphaIntensity;
        data.InDuration = _fadeInOutDuration;
        // Fade-in and wait together fill the duration: for 5 seconds and a fade of 0.75 the wait
        // is 4.25.
        data.WaitBetweenTweens = duration - _fadeInOutDuration;
        data.OutDuration = _fadeInOutDuration;
        dark->ActivateInAndOutFlash(data);
    }
    // The old routine has to stop first, or two countdowns would write to the same text.
    StopRespawnCountdown();
    // With a duration of 0 the routine clears the field before this assignment stores its finished
    // handle, so the check below has to clear it again.
    _respawnCountdown = StartRoutine(RespawnCountdown(duration));
    // A countdown that is already over ended inside the call.
    if (_respawnCountdown && !_respawnCountdown->IsRunning()) _respawnCountdown.reset();
}

// Waits out the fraction first so that later steps fall on whole seconds. For 2.5 it shows 2 for
// half a second, then 2 and 1 for a second each, then hides the text.
Engine::Routine MatchUI::RespawnCountdown(float duration) {
    ShowOwner(_respawnCountrdowText, true);
    float remaining = duration;
    const float fraction = duration - std::floor(duration);
    float wait = fraction > SpentRemainder ? fraction : 1.0f;
    for (;;) {
        if (remaining <= SpentRemainder) {
            ShowOwner(_respawnCountrdowText, false);
            _respawnCountdown.reset();
            co_return;
        }
        // Float steps can leave 2.99999 where 3 is meant, which would floor to 2; the added margin
        // lifts it back to 3.
        if (auto* text = _respawnCountrdowText.Get())
            text->SetText(std::string(RespawnTitle) + "<BR>" +
                          std::to_string(static_cast<int>(std::floor(remaining + SpentRemainder))));
        co_await Engine::WaitForSeconds{wait};
        remaining -= wait;
        wait = 1.0f;
    }
}

// Leaves the text on screen: a restart reuses it and MatchEnded hides it.
void MatchUI::StopRespawnCountdown() {
    if (_respawnCountdown) StopRoutine(*_respawnCountdown);
    _respawnCountdown.reset();
}

void MatchUI::MatchEnded() {
    SetControlsEnabled(false, true);
    ShowOwner(_matchEndedText, true);
    if (_respawnCountdown) {
        StopRespawnCountdown();
        ShowOwner(_respawnCountrdowText, false);
    }
}

void MatchUI::ShowSpectateModeControls() {
    ShowOwner(_quitMatchButton, false);
    if (auto* exit = _exitMatchOnSpectateButton.Get()) {
        exit->SetInteractable(true);
        exit->GetGameObject().SetActive(true);
    }
    if (auto* cover = _spectateModeCover.Get()) {
        // Ends a fade still in progress so that two tweens do not write the same alpha. The new
        // one starts from the cover's current alpha, so there is no jump.
        _spectateCoverFade.Kill();
        Engine::Handle<Engine::UI::CanvasGroup> handle(cover);
        _spectateCoverFade = Engine::Tween::To<float>(
            [handle] { auto* c = handle.Get(); return c ? c->Alpha() : 0.0f; },
            [handle](const float& a) { if (auto* c = handle.Get()) c->SetAlpha(a); }, 1.0f,
            _spectateModeCoverFadeInDuration);
    }
}

void MatchUI::HideSpectateModeControls() {
    if (auto* exit = _exitMatchOnSpectateButton.Get()) {
        exit->SetInteractable(false);
        exit->GetGameObject().SetActive(false);
    }
}

void MatchUI::SetEntireUIAlpha(float alpha) {
    if (auto* group = _generalCanvasGroup.Get()) group->SetAlpha(alpha);
}

// Touches no black screen: the timer's value becomes the alpha of the entire overlay, and the
// final step sets exactly 1.
void MatchUI::ActivateBlackScreenFadeOut() {
    Engine::Handle<MatchUI> self(this);
    Pemrik::TWeener::TweenUtils::Timer(2.0f, this).Update([self](float t) {
        if (auto* ui = self.Get()) ui->SetEntireUIAlpha(t);
    }).Done([self] {
        if (auto* ui = self.Get()) ui->SetEntireUIAlpha(1.0f);
    });
}

void MatchUI::ActivateGetHitEffect() {
    if (auto* flash = _getHitEffect.Get()) flash->ActivateOutFlash();
}

void MatchUI::TogglePlayerCurrencyDisplay(bool isActive) {
    if (auto* currency = _playerCurrency.Get()) {
        if (isActive)
            currency->Activate();
        else
            currency->Deactivate();
    }
}

void MatchUI::SetBordersVisibility(bool isvisible) { Show(_screenBorders, isvisible); }

// Without a local player the amount on display stays unchanged.
void MatchUI::CurrencyChangedCallback() {
    Player* local = MatchClientView::Current().LocalPlayer();
    if (auto* currency = _playerCurrency.Get(); currency && local) currency->UpdateCurrencyValue(local->Currency(false));
}

}  // namespace Ruvo::Match
