/*
 * Builds the bar once the teams' assets are loaded, then on each late update decides whether to
 * show it, pushes changed hit points into it and turns the display with the camera. Without a
 * client, Start sets nothing up, and as long as no bar exists AllowLateUpdate keeps the container
 * switched off. Subclasses supply the values and are called back after setup and at the end of
 * each allowed update.
 */
#include "match/client/hud/BaseHudDisplay.h"

#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/client/ui/MatchClientView.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

void BaseHudDisplay::Start() {
    MatchClientView& view = MatchClientView::Current();
    if (!view.HasClient()) return;
    // The load callback may run after this display is gone, so it captures a handle and not the
    // bare pointer.
    Engine::Handle<BaseHudDisplay> self(this);
    MatchClientView::Current().WhenTeamsAssetsLoaded([self] {
        if (auto* display = self.Get()) display->Initialize();
    });
    if (auto* group = _containerCanvasGroup.Get()) group->SetAlpha(0.0f);
}

void BaseHudDisplay::Initialize() {
    SetCorrectHpBar(MatchClientView::Current().HasClient() && IsFriendly());
    Initialized();
}

void BaseHudDisplay::SetCorrectHpBar(bool isFriendly) {
    Engine::GameObject* container = _healthBarContainer.Get();
    if (!container) return;
    // Loops over a copy, since destroying a child may change the container's own list.
    for (Engine::GameObject* child : std::vector<Engine::GameObject*>(container->Children())) Engine::Destroy(child);
    // Cleared before the new bar is made, so a failed template leaves no active bar and the late
    // update hides the container.
    _activeHpBar = Engine::Handle<HPBar>();
    const bool enemyLook = !isFriendly && !_enemyHpBar.empty();
    const std::string& name = enemyLook ? _enemyHpBar : _defaultHpBar;
    Engine::GameObject* bar = Engine::SceneManager::HasTemplate(name) ? Engine::SceneManager::Instantiate(name, container) : nullptr;
    HPBar* hpBar = bar ? bar->GetComponent<HPBar>() : nullptr;
    if (!hpBar) {
        Engine::Log::Error("BaseHudDisplay: The bar template '" + name + "' makes no hit point bar");
        return;
    }
    _activeHpBar = Engine::Handle<HPBar>(hpBar);
    _activeBarIsEnemy = enemyLook;
    _lastHp = Hp();
    _lastHpMax = HpMax();
    hpBar->UpdateBar(_lastHp, _lastHpMax);
}

bool BaseHudDisplay::AllowLateUpdate() const {
    const MatchClientView& view = MatchClientView::Current();
    return IsAlive() && view.HasClient() && view.InMatch() && view.BasicAssetsLoaded() && _activeHpBar.Get();
}

void BaseHudDisplay::UpdateHpBar() {
    HPBar* bar = _activeHpBar.Get();
    if (!bar) return;
    const int hp = Hp();
    const int hpMax = HpMax();
    if (hp == _lastHp && hpMax == _lastHpMax) return;
    bar->UpdateBar(hp, hpMax);
    _lastHp = hp;
    _lastHpMax = hpMax;
}

void BaseHudDisplay::LateUpdate() {
    Engine::GameObject* container = _healthBarContainer.Get();
    if (!AllowLateUpdate()) {
        if (container && container->ActiveSelf()) container->SetActive(false);
        return;
    }
    if (auto* group = _containerCanvasGroup.Get())
        group->SetAlpha(MatchClientView::Current().LoadingScreenVisible() ? 0.0f : (IsVisible() ? 1.0f : 0.0f));
    // Refreshed before the container is switched on, so the bar doesn't reappear with old numbers.
    UpdateHpBar();
    if (container && !container->ActiveSelf()) container->SetActive(true);
    if (const IMatchCameraManager* camera = IMatchCameraManager::Instance()) {
        Engine::Transform& self = GetTransform();
        // Looks along the camera's forward direction and not at its position, so displays in
        // different places all face the same way.
        self.LookAt(self.Position() + camera->CameraForward());
    }
    LateUpdateExtension();
}

void BaseHudDisplay::DisplayDamageText(int damage) {
    if (auto* helper = _damageTextHelper.Get()) helper->EmitDamageText(damage);
}

}  // namespace Ruvo::Match
