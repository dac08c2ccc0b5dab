/*
 * Fills a player's overhead display from the player object and keeps it current by polling.
 * Initialized() sets up what depends on whether the player is local and on the kind of match,
 * records the first seen values, then opens the gate that LateUpdate() waits for. From then on
 * each frame compares the player's state with the _last... fields, and a difference triggers the
 * matching Refresh method, a damage number or the empty-clip effect. The Refresh methods store the
 * value they show, so an unchanged value costs only a comparison. The player is held through a
 * handle and looked up again at each use.
 */
#include "match/client/hud/PlayerHudDisplay.h"

#include <algorithm>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutRebuilder.h"
#include "match/client/ui/MatchClientView.h"
#include "match/core/MatchService.h"
#include "match/players/Player.h"
#include "match/players/PlayerVisibilityManager.h"
#include "match/players/combat/PlayerWeaponController.h"

namespace Ruvo::Match {

namespace {

void Show(const Engine::Handle<Engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// With 1 of 3 shots loaded and 0.5 of 2 seconds left to reload, the front is 1/3 = 0.33 and the
// back is (1 - 0.25 + 1) / 3 = 0.58. As the time left falls to 0 the back reaches 2/3, which is
// where the front stands once that shot is loaded.
PlayerHudDisplay::AmmoFill PlayerHudDisplay::AmmoSliders(int shotsLeft, int clipSize, float timeLeftForReload,
                                                         float reloadTime) {
    // An empty or negative clip size gives empty sliders and keeps the divisions below away from
    // zero.
    if (clipSize <= 0) return {0.0f, 0.0f};
    if (shotsLeft >= clipSize) return {1.0f, 1.0f};
    const float clip = static_cast<float>(clipSize);
    const float front = static_cast<float>(shotsLeft) / clip;
    if (reloadTime <= 0.0f) return {front, front};
    // The clamp matters when the time left exceeds the reload time: with no shots loaded the sum
    // would go below 0.
    const float back = (1.0f - timeLeftForReload / reloadTime + static_cast<float>(shotsLeft)) / clip;
    return {std::clamp(back, 0.0f, 1.0f), front};
}

bool PlayerHudDisplay::IsLocal() const {
    const Player* player = _player.Get();
    return player && player == MatchClientView::Current().LocalPlayer();
}

// Null without a player or when the controller is of another type, so callers must test the
// result.
WeaponController* PlayerHudDisplay::Weapon() const {
    const Player* player = _player.Get();
    return player ? dynamic_cast<WeaponController*>(player->WeaponController()) : nullptr;
}

// A player without a visibility manager counts as visible, as does a display without a player.
bool PlayerHudDisplay::IsVisible() const {
    const Player* player = _player.Get();
    const PlayerVisibilityManager* visibility = player ? player->VisibilityManager() : nullptr;
    return !visibility || visibility->IsVisible();
}
int PlayerHudDisplay::Hp() const { return _player.Get() ? _player.Get()->HP() : 0; }
int PlayerHudDisplay::HpMax() const { return _player.Get() ? _player.Get()->HPMax() : 0; }
bool PlayerHudDisplay::IsAlive() const { return _player.Get() && _player.Get()->IsAlive(); }
// False as long as the client, the watched player or the local player is missing, so an undecided
// display counts as an enemy's. The local player's own display is friendly because both team ids
// are the same.
bool PlayerHudDisplay::IsFriendly() const {
    MatchClientView& view = MatchClientView::Current();
    const Player* player = _player.Get();
    const Player* local = view.LocalPlayer();
    return view.HasClient() && player && local && player->TeamId() == local->TeamId();
}

void PlayerHudDisplay::Initialized() {
    Player* player = _player.Get();
    if (!player) return;
    MatchClientView& view = MatchClientView::Current();
    const bool isLocal = IsLocal();
    const bool respawn = view.IsRespawnMatch();
    Show(_weaponBar, isLocal);
    // Respawn matches show neither buff counter; in other matches exactly one of the two
    // containers is on.
    Show(_localPlayerBuffsAmountContainer, !respawn && isLocal);
    Show(_otherPlayersBuffsAmountContainer, !respawn && !isLocal);
    // Must be chosen before RefreshBuffs(), which writes only through _buffsAmountText.
    _buffsAmountText = isLocal ? _localPlayerbuffsAmountText : _otherPlayersbuffsAmountText;
    RefreshBuffs();
    RefreshKeys();
    if (isLocal)
        if (WeaponController* weapon = Weapon(); weapon && _bracketsController.Get())
            _bracketsController.Get()->SetBracketsCount(weapon->ClipSize());
    if (auto* name = _playerNameText.Get()) {
        // Rich text is turned off so that markup inside a player's name appears as plain
        // characters.
        name->SetRichText(false);
        name->SetText(player->PlayerName());
    }
    const bool tournament = view.IsTournament();
    if (auto* icon = _currencyIconImage.Get()) icon->SetSprite(tournament ? _diamondsIcon : _ruvoCoinsIcon);
    if (auto* text = _currencyText.Get()) text->SetColor(tournament ? _diamondsTextColor : _ruvoCoinsTextColor);
    RefreshCurrency();
    // These baselines make the next LateUpdate() report only later changes. An unset _lastAlive
    // differs from both true and false, so without this line the first frame would count as a
    // change of life state.
    _lastAlive = player->IsAlive();
    _lastSeenHp = player->HP();
    // Starts from the current count, so feedback given before the display was set up plays no
    // effect.
    if (auto* weapon = dynamic_cast<PlayerWeaponController*>(player->WeaponController()))
        _lastEmptyClipFeedback = weapon->EmptyClipFeedbackCount();
    _initialized = true;

    // The callback may run after this display is gone, so it captures a handle and not the raw
    // pointer, and it checks for the local player only when it runs.
    Engine::Handle<PlayerHudDisplay> self(this);
    MatchClientView::Current().WhenBasicAssetsLoaded([self] {
        PlayerHudDisplay* display = self.Get();
        if (!display || !display->IsLocal() || display->_localPlayerIndicatorTemplate.empty()) return;
        if (!Engine::SceneManager::HasTemplate(display->_localPlayerIndicatorTemplate)) return;
        // The marker goes under the container's canvas group when there is one, and otherwise
        // directly under the display's own object.
        Engine::GameObject* parent = display->_containerCanvasGroup.Get() ? &display->_containerCanvasGroup.Get()->GetGameObject()
                                                                          : &display->GetGameObject();
        Engine::SceneManager::Instantiate(display->_localPlayerIndicatorTemplate, parent);
    });
}

// Shows a level that starts at 1: no pickups reads "1" and three pickups read "4". The local
// container is laid out again at once because the new number may have a different width.
void PlayerHudDisplay::RefreshBuffs() {
    const Player* player = _player.Get();
    if (!player) return;
    _lastBuffs = player->BuffPickups();
    if (auto* text = _buffsAmountText.Get()) text->SetText(std::to_string(_lastBuffs + 1));
    if (auto* container = _localPlayerBuffsAmountContainer.Get())
        if (auto* rect = Engine::UI::RectTransform::Of(*container)) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// At zero keys the container is hidden and the old text stays in it unseen; the text is rewritten
// before it matters again, when the count rises above zero.
void PlayerHudDisplay::RefreshKeys() {
    const Player* player = _player.Get();
    if (!player) return;
    _lastKeys = player->Keys();
    Show(_keysAmountContainer, _lastKeys > 0);
    if (_lastKeys > 0)
        if (auto* text = _keysAmountText.Get()) text->SetText(std::to_string(_lastKeys));
}

void PlayerHudDisplay::RefreshCurrency() {
    const Player* player = _player.Get();
    if (!player) return;
    _lastCurrency = player->Currency(true);
    Show(_currencyContainer, _lastCurrency > 0);
    if (auto* text = _currencyText.Get()) text->SetText(std::to_string(_lastCurrency));
}

// Death hides the name, currency and keys, and for the local player the weapon bar. Coming back
// goes through the Refresh methods and does not simply show everything, so currency and keys
// reappear only when their amount is above zero.
void PlayerHudDisplay::OnIsAliveChanged(bool alive) {
    const bool isLocal = IsLocal();
    if (alive) {
        if (isLocal) Show(_weaponBar, true);
        if (auto* name = _playerNameText.Get()) name->GetGameObject().SetActive(true);
        RefreshBuffs();
        RefreshCurrency();
        RefreshKeys();
        return;
    }
    if (isLocal) Show(_weaponBar, false);
    Show(_currencyContainer, false);
    Show(_keysAmountContainer, false);
    if (auto* name = _playerNameText.Get()) name->GetGameObject().SetActive(false);
}

void PlayerHudDisplay::LateUpdate() {
    BaseHudDisplay::LateUpdate();
    Player* player = _player.Get();
    // Before Initialized() has run, the stored values are mere defaults and comparing with them
    // would report false changes.
    if (!_initialized || !player) return;
    // The replicated state's changes, as they are seen this frame.
    const bool alive = player->IsAlive();
    if (_lastAlive != alive) {
        _lastAlive = alive;
        OnIsAliveChanged(alive);
    }
    // A loss while the player is on screen and seen shows its damage number.
    const int hp = player->HP();
    // The alive test means that a loss seen together with death shows no number. Healing shows
    // none either, since only a drop passes.
    if (alive && hp < _lastSeenHp && IsVisible()) {
        const IMatchCameraManager* camera = IMatchCameraManager::Instance();
        // Without a camera manager the player is taken to be on screen.
        if (!camera || camera->IsPositionInScreenView(player->GetTransform().Position())) DisplayDamageText(_lastSeenHp - hp);
    }
    // Stored even when no number was shown, so an unseen loss is not added to a later one: 100 to
    // 70 out of view and then 70 to 50 in view shows 20, not 50.
    _lastSeenHp = hp;
    // Buffs and keys are not compared while the player is dead; OnIsAliveChanged(true) refreshes
    // both on return.
    if (!alive) return;
    if (player->BuffPickups() != _lastBuffs) RefreshBuffs();
    if (player->Keys() != _lastKeys) RefreshKeys();
    if (auto* weapon = dynamic_cast<PlayerWeaponController*>(player->WeaponController())) {
        const int feedback = weapon->EmptyClipFeedbackCount();
        // The counter is compared, not counted down, so a rise from 3 to 5 between two frames
        // plays one effect. It is stored for other players too, though only the local one gets the
        // effect.
        if (feedback > _lastEmptyClipFeedback && IsLocal()) ActivateNoAmmoEffect();
        _lastEmptyClipFeedback = feedback;
    }
}

// The ammunition sliders are recomputed on each call because the reload time runs continuously,
// while the currency text is rewritten only when the amount differs from the last one shown.
void PlayerHudDisplay::LateUpdateExtension() {
    if (IsLocal()) {
        LogLocalHealthShown();
        if (WeaponController* weapon = Weapon()) {
            const AmmoFill fill =
                AmmoSliders(weapon->ShotsLeft(), weapon->ClipSize(), weapon->TimeLeftToReload(), weapon->ReloadTime());
            if (auto* back = _weaponBarFillBack.Get()) back->SetValueWithoutNotify(fill.Back);
            if (auto* front = _weaponBarFillFront.Get()) front->SetValueWithoutNotify(fill.Front);
        }
    }
    const Player* player = _player.Get();
    if (player && player->Currency(true) != _lastCurrency) RefreshCurrency();
}

// The counter rises even when neither the shaker nor the flash is set, so it counts requests for
// the effect.
void PlayerHudDisplay::ActivateNoAmmoEffect() {
    ++_noAmmoEffects;
    if (auto* shaker = _weaponBarShaker.Get()) shaker->Activate(0.0f);
    if (auto* flash = _flashEffect.Get()) flash->ActivateOutFlash();
}

// What the local player's bar shows, logged at debug level whenever it changes.
void PlayerHudDisplay::LogLocalHealthShown() {
    // Reads the text of the bar in use, so the log carries what is displayed and not the player's
    // raw hit points. With no bar or no text nothing is logged.
    const HPBar* bar = ActiveHpBar();
    const Engine::UI::Text* text = bar ? bar->_hpText.Get() : nullptr;
    if (!text || text->GetText() == _loggedLocalHealth) return;
    _loggedLocalHealth = text->GetText();
    Engine::Log::Debug("HUD: the local player's health bar shows " + _loggedLocalHealth + " of " + std::to_string(HpMax()));
}

}  // namespace Ruvo::Match
