/*
 * Builds and moves the download progress indicator, a small bar with a percent text on a canvas
 * above the screens. GetOrCreate makes a root object, lets Build fill it and hides it again; Awake
 * registers the first instance and keeps it across scene loads. Show, Hide and UpdateProgress
 * drive the picture through the view, while both moves go through MoveTo, which either jumps or
 * starts MoveRoutine. The moves share _normalizedTime, which outlives an interrupted glide and
 * shortens the next one.
 */
#include "shell/content/AddressablesLoadingOverlayManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/pemrik/MathUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::UI {

namespace {

// Above the screens and the loading screen.
constexpr int OverlaySortingOrder = 900;
constexpr glm::vec2 IndicatorSize{220.0f, 36.0f};

// The bottom place sits under the loading screen's own bar (whose middle is 80 above the
// bottom), so that the two bars never cover each other.
constexpr glm::vec2 BottomCentre{0.0f, 30.0f};

// Unwraps the game object from Build::Box, because Build below adds components to it or keeps it
// as a position marker.
Engine::GameObject& Box(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size) {
    return Build::Box(parent, name, anchor, position, size)->GetGameObject();
}

}  // namespace

// The component is added first, so that Awake has decided whether this is the one instance before
// any child is made. The view and the anchors are linked at the end; until then their handles are
// empty, which Show, UpdateProgress and MoveTo tolerate. Returns null for a duplicate, so callers
// must check the result.
AddressablesLoadingOverlayManager* AddressablesLoadingOverlayManager::Build(Engine::GameObject& root) {
    auto* manager = root.AddComponent<AddressablesLoadingOverlayManager>();
    if (Instance() != manager) return nullptr;  // a duplicate removed itself
    // The two markers have no size, as only their positions are read. The indicator starts at the
    // same offset and anchor as the bottom marker, so it needs no first move.
    Engine::GameObject& topRight = Box(root, "TopRightPosition", {1.0f, 1.0f}, {-130.0f, -40.0f}, {0.0f, 0.0f});
    Engine::GameObject& bottomCenter = Box(root, "BottomCenterPosition", {0.5f, 0.0f}, BottomCentre, {0.0f, 0.0f});
    Engine::GameObject& indicator = Box(root, "AddressablesLoading", {0.5f, 0.0f}, BottomCentre, IndicatorSize);
    auto* back = indicator.AddComponent<Engine::UI::Image>();
    back->SetColor(Engine::Color{0.0f, 0.0f, 0.0f, 0.6f});
    // None of the three graphics is a raycast target, so the indicator does not take touches meant
    // for the screen beneath it.
    back->SetRaycastTarget(false);
    // Six units smaller than the back in both directions, 214 by 30 against 220 by 36, so a dark
    // rim stays visible around a full bar.
    Engine::GameObject& fillObject = Box(indicator, "Fill", {0.5f, 0.5f}, {0.0f, 0.0f}, IndicatorSize - 6.0f);
    auto* fill = fillObject.AddComponent<Engine::UI::Image>();
    fill->SetColor(Engine::Color{1.0f, 0.85f, 0.2f, 1.0f});
    fill->SetType(Engine::UI::ImageType::Filled);
    fill->SetFillMethod(Engine::UI::FillMethod::Horizontal);
    fill->SetRaycastTarget(false);
    Engine::GameObject& percentObject = Box(indicator, "Percent", {0.5f, 0.5f}, {0.0f, 0.0f}, IndicatorSize);
    auto* percent = percentObject.AddComponent<Engine::UI::Text>();
    percent->SetFontSize(20.0f);
    percent->SetAlignment(Engine::UI::TextAnchor::MiddleCenter);
    percent->SetRaycastTarget(false);
    auto* view = indicator.AddComponent<LoadingScreenView>();
    view->_fillImage = Engine::Handle<Engine::UI::Image>(fill);
    view->_percentText = Engine::Handle<Engine::UI::Text>(percent);
    manager->_addressablesLoadingView = Engine::Handle<LoadingScreenView>(view);
    manager->_addressablesLoadingTransform = Engine::Handle<Engine::GameObject>(&indicator);
    manager->_topRightPositionTransform = Engine::Handle<Engine::GameObject>(&topRight);
    manager->_bottomCenterPositionTransform = Engine::Handle<Engine::GameObject>(&bottomCenter);
    return manager;
}

AddressablesLoadingOverlayManager* AddressablesLoadingOverlayManager::GetOrCreate() {
    if (auto* overlay = Instance()) return overlay;
    Engine::GameObject* root = Engine::UI::CreateUIObject("AddressablesLoadingOverlay");
    auto* canvas = root->AddComponent<Engine::UI::Canvas>();
    canvas->SetRenderMode(Engine::UI::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(OverlaySortingOrder);
    auto* overlay = Build(*root);
    // The root is made active so that Awake can register it, then hidden until Show is called. A
    // hidden overlay is still the live instance, so later calls find it instead of building
    // another.
    if (overlay) overlay->Hide();
    return overlay;
}

// A second instance destroys its whole object and returns before touching _instance, so the first
// one stays registered.
void AddressablesLoadingOverlayManager::Awake() {
    if (Instance() && Instance() != this) {
        Engine::Destroy(&GetGameObject());
        Engine::Log::Info("Destroying duplicate of AddressablesLoadingOverlayManager");
        return;
    }
    _instance = Engine::Handle<AddressablesLoadingOverlayManager>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

// Stopping the glide here leaves _normalizedTime at its last value, so the next glide takes the
// shortened duration worked out in MoveRoutine.
void AddressablesLoadingOverlayManager::OnDisable() {
    if (_moveRoutine.IsRunning()) StopRoutine(_moveRoutine);
    _moveRoutine = {};
    MoveToBottomCenter(true);
}

// Only the registered instance clears the handle; a duplicate being destroyed must leave the live
// one in place.
void AddressablesLoadingOverlayManager::OnDestroy() {
    if (Instance() == this) _instance.Reset();
}

void AddressablesLoadingOverlayManager::Show() {
    if (auto* view = _addressablesLoadingView.Get()) view->Show(false, "");
    GetGameObject().SetActive(true);
}

void AddressablesLoadingOverlayManager::Hide() { GetGameObject().SetActive(false); }

void AddressablesLoadingOverlayManager::UpdateProgress(float progress) {
    if (auto* view = _addressablesLoadingView.Get()) view->UpdateLoadingProgress(progress);
}

void AddressablesLoadingOverlayManager::MoveToTopRight(bool isImmediate) { MoveTo(_topRightPositionTransform, isImmediate); }

void AddressablesLoadingOverlayManager::MoveToBottomCenter(bool isImmediate) {
    MoveTo(_bottomCenterPositionTransform, isImmediate);
}

// Moves the indicator to the marker's current position. The handles are checked because the
// objects behind them may be gone or not linked yet.
void AddressablesLoadingOverlayManager::MoveTo(const Engine::Handle<Engine::GameObject>& anchor, bool isImmediate) {
    if (!IsVisible()) return;
    Engine::GameObject* target = anchor.Get();
    Engine::GameObject* moving = _addressablesLoadingTransform.Get();
    if (!target || !moving) return;
    if (isImmediate) {
        moving->GetTransform().SetPosition(target->GetTransform().Position());
        return;
    }
    // Two glides must not run together, as both would write the position and _normalizedTime each
    // frame.
    if (_moveRoutine.IsRunning()) StopRoutine(_moveRoutine);
    _moveRoutine = StartRoutine(MoveRoutine(target->GetTransform().Position()));
}

// The target is a copy taken when the glide starts, so it stays valid while the routine is
// suspended, and a marker that shifts meanwhile is not followed.
Engine::Routine AddressablesLoadingOverlayManager::MoveRoutine(glm::vec3 target) {
    // A fresh move takes the full 0.7 s. One that follows a glide stopped at eased progress 0.6
    // takes 0.7 * (1 - 0.6) = 0.28 s.
    const double duration = static_cast<double>(ANIMATION_TIME) * (1.0 - static_cast<double>(_normalizedTime));
    const double start = Engine::Time::GameTime();
    const double end = start + duration;
    Engine::GameObject* moving = _addressablesLoadingTransform.Get();
    if (!moving) co_return;
    const glm::vec3 from = moving->GetTransform().Position();
    const Engine::AnimationCurve& curve = Pemrik::TWeener::TweenUtils::EASE_IN_OUT;
    while (Engine::Time::GameTime() <= end) {
        // Share of the time used: in a move from 10.0 to 10.7 s it is 0.5 at 10.35 s. A glide
        // stopped at progress 1 leaves a duration of 0, which has no range to map, so it counts as
        // finished.
        const float linear = duration > 0.0
                                 ? Pemrik::Utils::MathUtils::Remap(static_cast<float>(Engine::Time::GameTime()),
                                                                   {static_cast<float>(start), static_cast<float>(end)})
                                 : 1.0f;
        const float t = curve.Evaluate(linear);
        _normalizedTime = t;
        // The handle is read anew each frame, since the indicator may be destroyed while the
        // routine waits.
        if (auto* m = _addressablesLoadingTransform.Get()) m->GetTransform().SetPosition(from + (target - from) * t);
        co_await Engine::NextFrame{};
    }
    // The loop ends on the first frame past the end time, so its last step usually falls short of
    // the target; this closes the gap. Clearing the progress gives the next move its full
    // duration.
    if (auto* m = _addressablesLoadingTransform.Get()) m->GetTransform().SetPosition(target);
    _normalizedTime = 0.0f;
}

}  // namespace Ruvo::UI
