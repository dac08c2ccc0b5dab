#pragma once
// The client's one touch manager: it hands the touches that begin (and do not land on a UI
// button) to the registered on-screen controls, highest interaction priority first, takes them
// back when the finger lifts, is cancelled or disappears, or the control is disabled or
// destroyed, and raises the screen-wide OnTouchStarted and OnTouchEnded at most once a frame.
//
// The registry is process-wide: controls may register before or after the instance exists.
// The instance's step runs every frame after the input is read and before any component's
// update (an early-update hook added when the instance wakes), so a control reads this frame's
// ownership. While no instance has woken, the mouse's primary button stands in for one touch.
// The dedicated server destroys an instance at once. Main thread only.
#include <map>
#include <optional>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "match/client/input/TouchInfo.h"

namespace Engine::UI {
class GraphicRaycaster;
}

namespace Ruvo::Match {

class TouchableEntity;

class UserTouchManager : public Engine::Component {
public:
    static constexpr int MOUSE_TOUCH_ID = 0;

    static UserTouchManager* Instance();
    static bool UseTouch();

    static void RegisterTouchableEntity(TouchableEntity& entity);
    static void UnregisterTouchableEntity(TouchableEntity& entity);
    // Orders the registry again (an entity's priority changed); equal priorities keep their order.
    static void SortEntities();
    // Records the owner of a touch id; false (and the error logged) when another entity owns it.
    static bool AssignTouchToEntity(TouchableEntity& entity, int touchId);
    // Takes an owned touch away from its owner (nothing for an id nobody owns).
    static void RemoveTouch(int touchId);
    static glm::vec2 GetTouchPosition(int touchId);
    static std::optional<TouchInfo> GetMovedOrStationaryTouchForEntity(const TouchableEntity& entity);
    static bool IsTouchIdValidForEntity(const TouchableEntity& entity, int touchId, bool allowUnassignedTouches);
    // The application reset: empties the registry and the ownership map (owners are not told).
    static void DoManualReset();

    // The registered entities, highest priority first, and the owner of a touch id.
    static const std::vector<TouchableEntity*>& Entities();
    static TouchableEntity* OwnerOf(int touchId);

    static Engine::CallbackList<>& OnTouchStarted();
    static Engine::CallbackList<>& OnTouchEnded();

    void AssignGraphicRaycaster(Engine::UI::GraphicRaycaster* raycaster);
    void RemoveGraphicRaycaster();

    // The per-frame step (the instance's hook runs it).
    void TouchAssignmentAndRemovalHandler();

    void Awake() override;
    void OnDestroy() override;

private:
    static bool IsHittingAButton(const glm::vec2& position);
    static bool OfferTouchAssignmentForEntity(TouchableEntity& entity, const TouchInfo& info);
    static void OfferToEntities(const TouchInfo& info);
    static void WarnIfNoInstance();
    void CheckForAnyTouchEnded();
    void CheckForAnyTouchStarted();
    void OfferMobileTouchesForAssignment();
    void RemoveMobileTouches();
    void RemoveMouseTouches();
    void OfferMouseTouchesForAssignment();

    Engine::HookId _hook = 0;
    bool _isInstance = false;
};

}  // namespace Ruvo::Match
