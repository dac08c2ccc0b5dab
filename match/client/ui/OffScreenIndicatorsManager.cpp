/*
 * Builds the arrow template, makes one arrow for each team mate of the local player and moves it
 * along an inset border of its parent rect. The manager's Update finds or creates the indicators
 * and binds them with Init; after that each indicator's LateUpdate works by itself, reading its
 * player and the main camera and passing the point to Place. The template must be registered under
 * the name the manager holds before the first Update that needs it.
 */
#include "match/client/ui/OffScreenIndicatorsManager.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/client/ui/MatchClientView.h"
#include "match/client/ui/UiBuild.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

void RegisterOffScreenIndicatorTemplate() {
    if (Engine::SceneManager::HasTemplate(OffScreenIndicatorTemplateName)) return;
    Engine::SceneManager::RegisterTemplate(OffScreenIndicatorTemplateName, [](Engine::GameObject& root) {
        auto* rect = Engine::UI::RectTransform::Of(root);
        // Both anchors sit at the parent's lower-left corner, the origin Place measures from, so
        // its result can be used as the anchored position unchanged.
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect->SetSizeDelta({48.0f, 48.0f});
        auto* indicator = root.AddComponent<OffScreenIndicator>();
        // The arrow points down: a bar with its tip below.
        Engine::GameObject& graphics = UiBuild::Box(root, "Arrow", {0.5f, 0.5f}, {0.0f, 0.0f}, {48.0f, 48.0f})->GetGameObject();
        UiBuild::Picture(graphics, "Shaft", {0.5f, 0.5f}, {0.0f, 8.0f}, {14.0f, 30.0f}, Engine::Color{0.3f, 0.7f, 1.0f, 0.9f});
        UiBuild::Picture(graphics, "Tip", {0.5f, 0.5f}, {0.0f, -12.0f}, {30.0f, 12.0f}, Engine::Color{0.3f, 0.7f, 1.0f, 0.9f});
        // LateUpdate hides this child and not the root that carries the indicator, so the
        // component stays active and can show the arrow again.
        indicator->_graphics = Engine::Handle<Engine::GameObject>(&graphics);
    });
}

// ---- the indicator

void OffScreenIndicator::Init(Player& player) { _player = Engine::Handle<Player>(&player); }

void OffScreenIndicator::Start() {
    _rectTransform = Engine::UI::RectTransform::Of(GetGameObject());
    _parentRectTransform = _rectTransform ? _rectTransform->ParentRect() : nullptr;
}

// Shrinks the line from the centre to p until it meets the rect inset by borderSize. With size
// (1920, 1080), border 100 and p (2880, 540), d is (1920, 0), the scale 860 / 1920, the position
// (1820, 540) and the angle 90, which turns the arrow from down to right. The border must be less
// than half of each side, or the scale turns zero or negative.
std::optional<OffScreenIndicator::Placement> OffScreenIndicator::Place(glm::vec2 p, glm::vec2 size, float borderSize) {
    const float w = size.x;
    const float h = size.y;
    if (p.x >= 0.0f && p.x < w && p.y >= 0.0f && p.y < h) return std::nullopt;
    const glm::vec2 c(w / 2.0f, h / 2.0f);
    const glm::vec2 d = p - c;
    // An axis without offset sets no limit, hence infinity in place of a division by zero; the
    // smaller scale then keeps both axes inside the inset.
    const float sx = d.x != 0.0f ? (w / 2.0f - borderSize) / std::abs(d.x) : INFINITY;
    const float sy = d.y != 0.0f ? (h / 2.0f - borderSize) / std::abs(d.y) : INFINITY;
    const float s = std::min(sx, sy);
    Placement placement;
    // Both scales are infinite only when p is the centre, as with a parent of size zero;
    // multiplying would then give NaN.
    placement.Position = std::isfinite(s) ? c + d * s : c;
    // Down (0, -1) turned by the angle lands on d.
    placement.AngleDegrees = glm::degrees(std::atan2(d.y, d.x) - std::atan2(-1.0f, 0.0f));
    return placement;
}

void OffScreenIndicator::LateUpdate() {
    Engine::GameObject* graphics = _graphics.Get();
    Player* player = _player.Get();
    // A dead or vanished player only hides the arrow; the indicator stays and shows again once the
    // player lives.
    if (!player || !player->IsAlive()) {
        if (graphics) graphics->SetActive(false);
        return;
    }
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera || !_rectTransform || !_parentRectTransform) return;
    const glm::vec2 size = _parentRectTransform->Size();
    const glm::vec3 viewport = camera->WorldToViewportPoint(player->GetTransform().Position());
    // Viewport coordinates run from 0 to 1 across the screen, so multiplying by the parent's size
    // gives parent units: 1.5 on a width of 1920 becomes 2880.
    const auto placement = Place(glm::vec2(viewport.x, viewport.y) * size, size, _borderSize);
    if (graphics) graphics->SetActive(placement.has_value());
    if (!placement) return;
    _rectTransform->SetAnchoredPosition(placement->Position);
    GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, placement->AngleDegrees));
}

// ---- the manager

void OffScreenIndicatorsManager::Start() {
    if (!MatchClientView::Current().HasClient()) SetEnabled(false);
}

OffScreenIndicator* OffScreenIndicatorsManager::IndicatorOf(const Player& player) const {
    auto it = _offScreenIndicatorByPlayer.find(&player);
    return it == _offScreenIndicatorByPlayer.end() ? nullptr : it->second.Get();
}

void OffScreenIndicatorsManager::Update() {
    MatchClientView& view = MatchClientView::Current();
    if (!view.FightingEnabled()) return;
    if (!view.IsTeamsMatch()) {
        SetEnabled(false);
        return;
    }
    Player* local = view.LocalPlayer();
    if (!local) return;
    for (Player* player : view.Players()) {
        if (!player || player == local || player->TeamId() != local->TeamId()) continue;
        // The map is keyed by address, but the indicator holds a handle. When a new player gets an
        // old address, the stale handle no longer yields that player, and the indicator is bound
        // again.
        if (auto it = _offScreenIndicatorByPlayer.find(player); it != _offScreenIndicatorByPlayer.end()) {
            // A player made where a gone one lived takes over its indicator.
            if (OffScreenIndicator* indicator = it->second.Get(); indicator && indicator->Watched() != player) indicator->Init(*player);
            // An entry whose indicator was destroyed falls through, and the new indicator
            // overwrites it below.
            if (it->second.Get()) continue;
        }
        Engine::GameObject* object = Engine::SceneManager::Instantiate(_offScreenIndicatorTemplate, &GetGameObject());
        auto* indicator = object ? object->GetComponent<OffScreenIndicator>() : nullptr;
        if (!indicator) {
            Engine::Log::Error("OffScreenIndicatorsManager: The template '" + _offScreenIndicatorTemplate +
                               "' makes no indicator");
            if (object) Engine::Destroy(object);
            // Switching off keeps a bad template from failing and logging again every frame.
            SetEnabled(false);
            return;
        }
        indicator->Init(*player);
        _offScreenIndicatorByPlayer[player] = Engine::Handle<OffScreenIndicator>(indicator);
    }
}

}  // namespace Ruvo::Match
