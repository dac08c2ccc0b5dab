/*
 * Keeps one record per pointer id and turns presses, moves and releases into handler calls.
 * Positions enter through Track, which refreshes the delta and the topmost hit; the press then
 * fixes its targets, ProcessDrag follows them and Release clears them. Handlers work on a local
 * copy of the data, which Store writes back only while the press lasts. A list shared by the
 * instances, joined in OnEnable and left in OnDisable, decides which system is current.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Engine::UI {
namespace {

// A function-local static is built on the first call, so the list is ready whatever the order of
// static initialisation. Its order is the order of enabling, which decides which system Current
// prefers.
std::vector<Handle<EventSystem>>& Systems() {
    static std::vector<Handle<EventSystem>> s;
    return s;
}

void Prune() {
    auto& s = Systems();
    s.erase(std::remove_if(s.begin(), s.end(), [](const Handle<EventSystem>& h) { return !h; }), s.end());
}

// Mouse pointers have negative ids.
bool IsTouch(int pointerId) { return pointerId >= 0; }

}  // namespace

EventSystem* EventSystem::Current() {
    Prune();
    for (auto& h : Systems())
        if (h->IsActiveAndEnabled()) return h.Get();
    return nullptr;
}

void EventSystem::OnEnable() {
    Prune();
    Systems().push_back(Handle<EventSystem>(this));
}

// Leaves the list before ending the presses, so a handler run by Release that asks for Current no
// longer gets this system.
void EventSystem::OnDisable() {
    auto& s = Systems();
    Handle<EventSystem> self(this);
    s.erase(std::remove(s.begin(), s.end(), self), s.end());
    // Presses in progress end without a click.
    std::vector<int> ids;
    // The ids are gathered first because Release erases touch records and runs handlers, either of
    // which could invalidate an iterator into the map.
    for (auto& [id, p] : _pointers)
        if (p.pressed) ids.push_back(id);
    for (int id : ids) Release(id, false);
    _pointers.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = _selected.Get();
    if (previous == object) return;
    // Stored before the events go out, so OnDeselect already sees the new selection, and selecting
    // the same object again from a handler returns at once.
    _selected = object;
    if (previous) ExecuteEvents::Execute<IDeselectHandler>(previous, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(const glm::vec2& screen) const {
    return GraphicRaycaster::RaycastAll(screen);
}

// Finds or creates the pointer's record. A new record starts at the given position, so its first
// delta is zero instead of a jump from the default position.
EventSystem::Pointer& EventSystem::Track(int pointerId, const glm::vec2& position) {
    auto [it, added] = _pointers.try_emplace(pointerId);
    Pointer& p = it->second;
    if (added) {
        p.data.pointerId = pointerId;
        p.data.position = position;
    }
    p.data.Reset();
    // Must precede the position update: a move from (10, 10) to (13, 14) gives a delta of (3, 4).
    p.data.delta = position - p.data.position;
    p.data.position = position;
    auto hits = RaycastAll(position);
    p.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    return p;
}

void EventSystem::PointerDown(int pointerId, const glm::vec2& position, InputButton button) {
    if (IsPointerPressed(pointerId)) Release(pointerId, false);  // a press that never ended
    Pointer& p = Track(pointerId, position);
    // Set before any handler runs, because Store drops the data of a pointer that is not marked as
    // pressed.
    p.pressed = true;
    // Handlers work on a copy: one of them may end this pointer (disabling the system).
    PointerEventData d = p.data;
    d.button = button;
    d.eligibleForClick = true;
    d.delta = glm::vec2(0.0f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* over = d.pointerCurrentRaycast.gameObject;

    // A press elsewhere takes the selection away.
    if (GameObject* selected = _selected.Get())
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected) SetSelectedGameObject(nullptr);

    // OnPointerDown runs before the press, click and drag targets are filled in below;
    // OnInitializePotentialDrag runs after. Over empty space `over` is null, and so are all the
    // targets.
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (!pressed) pressed = click;
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.pointerClick = click;
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    d.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, "OnInitializePotentialDrag", [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    // Keeps what the handlers changed, such as useDragThreshold, for the moves that follow.
    Store(pointerId, d);
}

// If a handler disabled the system, the map is empty by now and the data is dropped; a mouse
// record that outlived its release is left alone because it is no longer pressed.
void EventSystem::Store(int pointerId, const PointerEventData& data) {
    auto it = _pointers.find(pointerId);
    if (it != _pointers.end() && it->second.pressed) it->second.data = data;
}

void EventSystem::PointerMove(int pointerId, const glm::vec2& position) {
    Pointer& p = Track(pointerId, position);
    if (p.pressed && p.data.IsPointerMoving()) ProcessDrag(pointerId);
}

void EventSystem::ProcessDrag(int pointerId) {
    PointerEventData d = _pointers.at(pointerId).data;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // Compares squared lengths, which needs no root. With a threshold of 10, a move of (6, 7)
        // gives 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
        const glm::vec2 moved = d.pressPosition - d.position;
        const float threshold = float(_dragThreshold);
        if (d.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // Clearing pointerPress makes this run once per press and keeps Release from sending a second
    // pointer-up; clearing eligibleForClick rules out the click.
    if (GameObject* pressed = d.pointerPress.Get(); pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Read again from the handle instead of reusing `drag`, since the handlers above may have
    // changed the target.
    if (GameObject* target = d.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
    Store(pointerId, d);
}

void EventSystem::PointerUp(int pointerId, const glm::vec2& position) {
    if (!IsPointerPressed(pointerId)) return;
    // Refreshes the hit under the release point, which Release compares with the click target of
    // the press.
    Track(pointerId, position);
    Release(pointerId, true);
}

void EventSystem::PointerCancel(int pointerId) {
    if (IsPointerPressed(pointerId)) Release(pointerId, false);
    if (IsTouch(pointerId)) _pointers.erase(pointerId);
}

// Ends a press. The record is cleared, or erased for a touch, before any handler runs, so a
// handler that cancels this pointer or disables the system finds nothing pressed and cannot end it
// twice. The events go out from the copy `d`.
void EventSystem::Release(int pointerId, bool allowClick) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    it->second.pressed = false;
    PointerEventData d = it->second.data;
    // The pointer is done with whatever the handlers do.
    PointerEventData& kept = it->second.data;
    kept.eligibleForClick = false;
    kept.dragging = false;
    kept.pointerPress = kept.rawPointerPress = kept.pointerClick = kept.pointerDrag = nullptr;
    if (IsTouch(pointerId)) _pointers.erase(it);

    if (GameObject* pressed = d.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up from the release point upwards, so letting go over a different child of the same
    // click handler still counts as a click.
    GameObject* upClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject);
    GameObject* click = d.pointerClick.Get();
    if (allowClick && click && click == upClick && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(click, "OnPointerClick",
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.data.pointerCurrentRaycast.IsValid();
}

// The result points into the map, so it must not be kept: releasing a touch or disabling the
// system destroys the record.
const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.pressed;
}

}  // namespace Engine::UI
