#pragma once
// The small progress indicator that floats over every screen while downloadable content comes
// in. The content loader shows it, feeds it the download fraction and hides it; the loading
// screen parks it at the bottom centre while it is up and sends it gliding to the top-right
// corner when it goes away. Its picture is a plain (non-match) loading-screen view. One
// persistent instance exists.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "shell/ui/LoadingScreenView.h"

namespace Ruvo::UI {

class AddressablesLoadingOverlayManager : public Engine::Component {
public:
    static constexpr float ANIMATION_TIME = 0.7f;

    // ---- set in the template ----
    Engine::Handle<LoadingScreenView> _addressablesLoadingView;
    Engine::Handle<Engine::GameObject> _addressablesLoadingTransform;
    Engine::Handle<Engine::GameObject> _topRightPositionTransform;
    Engine::Handle<Engine::GameObject> _bottomCenterPositionTransform;

    static AddressablesLoadingOverlayManager* Instance() { return _instance.Get(); }
    // The live instance, built with its view on a persistent object of its own when there is
    // none (a screen-space canvas above the screens).
    static AddressablesLoadingOverlayManager* GetOrCreate();
    // Fills a root object with the overlay: view, bar, percent text and the two anchors.
    static AddressablesLoadingOverlayManager* Build(Engine::GameObject& root);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Active in the hierarchy and not being deactivated (while the object's disable hooks run it
    // still counts as active in the hierarchy).
    bool IsVisible() const { return GetGameObject().ActiveSelf() && GetGameObject().ActiveInHierarchy(); }
    // Empties the bar, then shows the overlay.
    void Show();
    void Hide();
    // The bar moves toward `progress` by at most one full bar per second.
    void UpdateProgress(float progress);
    // Both do nothing while the overlay is hidden. Immediate: jump there (a running move goes
    // on); else glide there, replacing the running move and taking only the share of the
    // animation time an interrupted move left.
    void MoveToTopRight(bool isImmediate);
    void MoveToBottomCenter(bool isImmediate);

    // Eased progress of the move under way or last interrupted; 0 after a completed move.
    float NormalizedTime() const { return _normalizedTime; }
    bool IsMoving() const { return _moveRoutine.IsRunning(); }

    static void ResetProcessState() { _instance.Reset(); }

private:
    void MoveTo(const Engine::Handle<Engine::GameObject>& anchor, bool isImmediate);
    Engine::Routine MoveRoutine(glm::vec3 target);

    float _normalizedTime = 0.0f;
    Engine::RoutineHandle _moveRoutine;
    static inline Engine::Handle<AddressablesLoadingOverlayManager> _instance;
};

}  // namespace Ruvo::UI
