/*
 * Matches begun touches or mouse presses to registered controls and records which control owns
 * which id. The state sits in one static TouchState; the instance drives the frame step and, while
 * it lives, switches input from mouse to touches. Ownership is held twice, in activeTouches and in
 * the entity's own touch id. An offer goes through OfferToEntities to the entity, which claims the
 * id by way of AssignTouchToEntity; a release goes through RemoveTouch, which clears both sides.
 * Disabling a control reaches the same release through a callback added at registration.
 */
#include "match/client/input/UserTouchManager.h"

#include "foundation/game/UserTouchManagerEvents.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "match/client/input/TouchableEntity.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::Match {

namespace {

// Entities are held as raw pointers, so a control has to unregister before it dies;
// TouchableEntity::OnDestroy does this. The raycaster is a Handle and is tested for null at each
// use.
struct TouchState {
    UserTouchManager* instance = nullptr;
    bool useTouch = false;
    Engine::Handle<Engine::UI::GraphicRaycaster> raycaster;
    // Holds an id only while it is owned, so a null answer from OwnerOf means the touch is free.
    std::map<int, TouchableEntity*> activeTouches;
    std::vector<TouchableEntity*> entities;
    // Keeps the callback id per entity, so that unregistering and the manual reset can detach
    // exactly what registration added.
    std::map<TouchableEntity*, Engine::CallbackId> enabledSubscriptions;
    Engine::CallbackList<> touchStarted;
    Engine::CallbackList<> touchEnded;
};

// Built on first use, so the reset handler and early registrations can reach it whatever the order
// of static initialization.
TouchState& UserTouchManagerStatics() {
    static TouchState state;
    return state;
}

// Initialized for its side effect: the handler replaces the whole state, event listeners included.
// DoManualReset is narrower and keeps the instance, the input mode, the raycaster and the two
// touch events.
[[maybe_unused]] const bool g_resetRegisteredUserTouchManager = [] {
    Engine::Runtime::AddResetHandler("UserTouchManager", [] { UserTouchManagerStatics() = TouchState{}; });
    return true;
}();

// A cancelled touch counts as ended for ownership, while CheckForAnyTouchEnded looks for Ended
// alone; a cancel therefore frees the control without raising OnTouchEnded.
bool IsEnded(Engine::TouchPhase phase) {
    return phase == Engine::TouchPhase::Ended || phase == Engine::TouchPhase::Canceled;
}

// SetEnabled changes the flag before it raises the event, so IsEnabled already gives the new value
// here. Enabling needs no action, because each offer checks the flag itself.
void EntityIsEnabledChangedCallback(TouchableEntity& entity) {
    if (!entity.IsEnabled() && entity.TouchId() != TouchableEntity::NO_TOUCH_ID)
        UserTouchManager::RemoveTouch(entity.TouchId());
}

}  // namespace

UserTouchManager* UserTouchManager::Instance() { return UserTouchManagerStatics().instance; }
bool UserTouchManager::UseTouch() { return UserTouchManagerStatics().useTouch; }
Engine::CallbackList<>& UserTouchManager::OnTouchStarted() { return UserTouchManagerStatics().touchStarted; }
Engine::CallbackList<>& UserTouchManager::OnTouchEnded() { return UserTouchManagerStatics().touchEnded; }
const std::vector<TouchableEntity*>& UserTouchManager::Entities() { return UserTouchManagerStatics().entities; }

TouchableEntity* UserTouchManager::OwnerOf(int touchId) {
    auto it = UserTouchManagerStatics().activeTouches.find(touchId);
    return it == UserTouchManagerStatics().activeTouches.end() ? nullptr : it->second;
}

// ---- lifecycle ----

void UserTouchManager::Awake() {
    auto& s = UserTouchManagerStatics();
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying UserTouchManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    // A second manager removes its own object and leaves the first in charge. Its _isInstance
    // stays false, so its OnDestroy touches neither the hook nor the shared state.
    if (s.instance) {
        Engine::Log::Info("UserTouchManager already instantiated");
        Engine::Destroy(&GetGameObject());
        return;
    }
    s.instance = this;
    s.useTouch = true;
    _isInstance = true;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    // The hook captures this, so OnDestroy must remove it before the object goes away.
    _hook = Engine::FrameLoop::AddHook(Engine::LoopPhase::EarlyUpdate, "UserTouchManager",
                                       [this] { TouchAssignmentAndRemovalHandler(); });
}

void UserTouchManager::OnDestroy() {
    if (!_isInstance) return;
    Engine::FrameLoop::RemoveHook(_hook);
    auto& s = UserTouchManagerStatics();
    // The reset handler may have cleared the shared pointer, or a newer instance may have taken
    // it; only an instance that is still current may switch input back to the mouse.
    if (s.instance == this) {
        s.instance = nullptr;
        s.useTouch = false;
    }
    _isInstance = false;
}

void UserTouchManager::AssignGraphicRaycaster(Engine::UI::GraphicRaycaster* raycaster) { UserTouchManagerStatics().raycaster = raycaster; }
void UserTouchManager::RemoveGraphicRaycaster() { UserTouchManagerStatics().raycaster = nullptr; }

// ---- registry ----

void UserTouchManager::RegisterTouchableEntity(TouchableEntity& entity) {
    auto& s = UserTouchManagerStatics();
    // A second entry would offer the same touch twice, and a second subscription would overwrite
    // the stored id and leave the first callback with no way to detach it.
    if (std::find(s.entities.begin(), s.entities.end(), &entity) != s.entities.end()) return;
    s.entities.push_back(&entity);
    SortEntities();
    s.enabledSubscriptions[&entity] = entity.OnIsEnabledChanged.Add(&EntityIsEnabledChangedCallback);
}

void UserTouchManager::SortEntities() {
    auto& s = UserTouchManagerStatics();
    // Sorts downwards: A with priority 0, B with 5 and C with 5, registered in that order, become
    // B, C, A. B is asked before C because it registered first.
    std::stable_sort(s.entities.begin(), s.entities.end(), [](const TouchableEntity* a, const TouchableEntity* b) {
        return a->InteractionPriority() > b->InteractionPriority();
    });
}

void UserTouchManager::UnregisterTouchableEntity(TouchableEntity& entity) {
    auto& s = UserTouchManagerStatics();
    auto it = std::find(s.entities.begin(), s.entities.end(), &entity);
    if (it == s.entities.end()) {
        Engine::Log::Info("Entity was not found in data");
        return;
    }
    // The map has the last word: the touch is released only if it names this entity, so another
    // control holding the same id keeps it. This runs while the entity is still subscribed and
    // registered, because RemoveTouch calls back into it.
    if (entity.TouchId() != TouchableEntity::NO_TOUCH_ID && OwnerOf(entity.TouchId()) == &entity)
        RemoveTouch(entity.TouchId());
    if (auto sub = s.enabledSubscriptions.find(&entity); sub != s.enabledSubscriptions.end()) {
        entity.OnIsEnabledChanged.Remove(sub->second);
        s.enabledSubscriptions.erase(sub);
    }
    // The release above may have changed the list: look again.
    s.entities.erase(std::remove(s.entities.begin(), s.entities.end(), &entity), s.entities.end());
}

// Changes the map alone. TouchableEntity::AssignTouch writes the entity's own id after a true
// result, so controls should claim through it to keep both sides equal. Claiming an id the entity
// already owns succeeds and changes nothing.
bool UserTouchManager::AssignTouchToEntity(TouchableEntity& entity, int touchId) {
    WarnIfNoInstance();
    auto& s = UserTouchManagerStatics();
    auto it = s.activeTouches.find(touchId);
    if (it == s.activeTouches.end()) {
        s.activeTouches[touchId] = &entity;
        return true;
    }
    if (it->second == &entity) return true;
    Engine::Log::Error("Touch id " + std::to_string(touchId) + " is already in use for " + it->second->GetGameObject().Name() +
                       ". Cannot assign touch to " + entity.GetGameObject().Name());
    return false;
}

void UserTouchManager::RemoveTouch(int touchId) {
    auto& s = UserTouchManagerStatics();
    auto it = s.activeTouches.find(touchId);
    if (it == s.activeTouches.end()) return;
    TouchableEntity* owner = it->second;
    // The entry goes first, so that the owner's release handler sees the touch gone and may
    // take a new one.
    s.activeTouches.erase(it);
    owner->RemoveTouch();
}

void UserTouchManager::DoManualReset() {
    auto& s = UserTouchManagerStatics();
    // Callbacks are detached while the entity pointers are still at hand. The entities' own touch
    // ids are left as they are.
    for (auto& [entity, id] : s.enabledSubscriptions) entity->OnIsEnabledChanged.Remove(id);
    s.enabledSubscriptions.clear();
    s.activeTouches = {};
    s.entities = {};
}

// ---- queries ----

void UserTouchManager::WarnIfNoInstance() {
    // Logs and lets the caller go on, since the mouse path works without an instance.
    if (!UserTouchManagerStatics().instance) Engine::Log::Error("There is no instance of UserTouchManager. You must add an instance to the scene");
}

// In mouse mode the id is ignored. An unknown finger gives (0, 0), which is also a real screen
// corner, so a caller can't recognise the failure by the value.
glm::vec2 UserTouchManager::GetTouchPosition(int touchId) {
    WarnIfNoInstance();
    if (!UserTouchManagerStatics().useTouch) return Engine::Input::MousePosition();
    for (const Engine::Touch& t : Engine::Input::Touches())
        if (t.fingerId == touchId) return t.position;
    Engine::Log::Error("Invalid fingerId");
    return glm::vec2(0.0f);
}

// The flag matters only for an id nobody owns; an owned id is valid for its owner alone.
bool UserTouchManager::IsTouchIdValidForEntity(const TouchableEntity& entity, int touchId, bool allowUnassignedTouches) {
    TouchableEntity* owner = OwnerOf(touchId);
    if (owner) return owner == &entity;
    return allowUnassignedTouches;
}

std::optional<TouchInfo> UserTouchManager::GetMovedOrStationaryTouchForEntity(const TouchableEntity& entity) {
    WarnIfNoInstance();
    if (!UserTouchManagerStatics().useTouch) {
        if (Engine::Input::GetMouseButton(0) && OwnerOf(MOUSE_TOUCH_ID) == &entity)
            return TouchInfo{Engine::Input::MousePosition(), MOUSE_TOUCH_ID};
        return std::nullopt;
    }
    // A touch in its Began phase is skipped, so in the frame a control takes a finger this returns
    // nothing for it. The mouse branch has no phase test.
    for (const Engine::Touch& t : Engine::Input::Touches()) {
        if (t.phase != Engine::TouchPhase::Moved && t.phase != Engine::TouchPhase::Stationary) continue;
        if (IsTouchIdValidForEntity(entity, t.fingerId, false)) return TouchInfo{t.position, t.fingerId};
    }
    return std::nullopt;
}

bool UserTouchManager::IsHittingAButton(const glm::vec2& position) {
    Engine::UI::GraphicRaycaster* raycaster = UserTouchManagerStatics().raycaster.Get();
    if (!raycaster) {
        Engine::Log::Error("Must set a graphic raycaster");
        return false;
    }
    // The parent chain is searched, so hitting a label inside a button counts as hitting the
    // button. Without a raycaster the answer above is false and the touch goes on to the controls.
    for (const auto& hit : raycaster->Raycast(position))
        if (hit.gameObject && hit.gameObject->GetComponentInParent<Engine::UI::Button>()) return true;
    return false;
}

// ---- the step ----

void UserTouchManager::TouchAssignmentAndRemovalHandler() {
    // The signals go out before ownership changes: OnTouchEnded listeners can still find the
    // lifted finger's owner, and OnTouchStarted listeners run before the new touch is offered.
    // They are raised even when no control is registered.
    CheckForAnyTouchEnded();
    CheckForAnyTouchStarted();
    if (UserTouchManagerStatics().entities.empty()) return;
    if (UserTouchManagerStatics().useTouch) {
        // Offers come before releases here, so a control whose finger lifts this frame still holds
        // its id and is passed over for a finger beginning in the same frame. In the mouse branch
        // the release comes first, as both presses share one id.
        OfferMobileTouchesForAssignment();
        RemoveMobileTouches();
    } else {
        RemoveMouseTouches();
        OfferMouseTouchesForAssignment();
    }
}

void UserTouchManager::CheckForAnyTouchEnded() {
    bool ended = false;
    if (UserTouchManagerStatics().useTouch) {
        for (const Engine::Touch& t : Engine::Input::Touches()) ended = ended || t.phase == Engine::TouchPhase::Ended;
    } else {
        ended = Engine::Input::GetMouseButtonUp(0);
    }
    if (!ended) return;
    UserTouchManagerStatics().touchEnded.InvokeGuarded("UserTouchManager: OnTouchEnded");
    // The screen-wide signal of the foundation (the touch-end promise waits on it).
    UserTouchManagerEvents::RaiseTouchEnded();
}

void UserTouchManager::CheckForAnyTouchStarted() {
    bool started = false;
    if (UserTouchManagerStatics().useTouch) {
        for (const Engine::Touch& t : Engine::Input::Touches()) started = started || t.phase == Engine::TouchPhase::Began;
    } else {
        started = Engine::Input::GetMouseButtonDown(0);
    }
    if (started) UserTouchManagerStatics().touchStarted.InvokeGuarded("UserTouchManager: OnTouchStarted");
}

bool UserTouchManager::OfferTouchAssignmentForEntity(TouchableEntity& entity, const TouchInfo& info) {
    if (!entity.IsEnabled() || entity.TouchId() != TouchableEntity::NO_TOUCH_ID) return false;
    const TouchInfo copy = info;
    return entity.OfferTocuhForAssignment(copy);
}

void UserTouchManager::OfferToEntities(const TouchInfo& info) {
    // A snapshot: an entity's answer may register or unregister others.
    const std::vector<TouchableEntity*> entities = UserTouchManagerStatics().entities;
    for (TouchableEntity* entity : entities) {
        const auto& now = UserTouchManagerStatics().entities;
        // The pointer is only compared, not dereferenced, until it is found in the current
        // registry: an earlier answer may have destroyed this entity.
        if (std::find(now.begin(), now.end(), entity) == now.end()) continue;
        if (OfferTouchAssignmentForEntity(*entity, TouchInfo{info.Position, info.TouchId})) return;
    }
}

void UserTouchManager::OfferMobileTouchesForAssignment() {
    const std::vector<Engine::Touch> touches = Engine::Input::Touches();
    for (const Engine::Touch& t : touches) {
        // A touch is offered only in the frame it begins. One that starts on a button or is
        // refused by all controls is not offered again when it moves.
        if (t.phase != Engine::TouchPhase::Began || IsHittingAButton(t.position)) continue;
        OfferToEntities(TouchInfo{t.position, t.fingerId});
    }
}

void UserTouchManager::RemoveMobileTouches() {
    std::vector<int> present;
    const std::vector<Engine::Touch> touches = Engine::Input::Touches();
    for (const Engine::Touch& t : touches) {
        if (!OwnerOf(t.fingerId)) continue;
        if (IsEnded(t.phase))
            RemoveTouch(t.fingerId);
        else
            present.push_back(t.fingerId);
    }
    // Catches fingers that vanished without an end phase. If fingers 1 and 2 are owned and the
    // input lists only 1 as moved, present is {1} and gone becomes {2}. Ids are collected first
    // because RemoveTouch erases from the map being walked; an id already freed by an earlier
    // release handler is ignored there.
    std::vector<int> gone;
    for (const auto& [id, owner] : UserTouchManagerStatics().activeTouches)
        if (std::find(present.begin(), present.end(), owner->TouchId()) == present.end()) gone.push_back(id);
    for (int id : gone) RemoveTouch(id);
}

void UserTouchManager::RemoveMouseTouches() {
    if (OwnerOf(MOUSE_TOUCH_ID) && Engine::Input::GetMouseButtonUp(0)) RemoveTouch(MOUSE_TOUCH_ID);
}

void UserTouchManager::OfferMouseTouchesForAssignment() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    const glm::vec2 position = Engine::Input::MousePosition();
    if (IsHittingAButton(position)) return;
    OfferToEntities(TouchInfo{position, MOUSE_TOUCH_ID});
}

}  // namespace Ruvo::Match
