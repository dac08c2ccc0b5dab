/*
 * Binds collider components to one process-wide collision world. A registry of live colliders
 * decides whether the frame loop hooks are installed: the first registration adds them and the
 * last removal takes them away. The hooks copy transforms into the world, update trigger contacts
 * there and pass the resulting events to listeners on both objects. Queries go straight to the
 * world, and the ids they return are turned into component pointers. Since callbacks can destroy
 * colliders, event delivery holds handles and looks them up again before each call.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/FrameLoop.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerListener.h"

namespace Engine::Physics {
namespace {

// The last three vectors are scratch buffers, kept here so that repeated queries and steps reuse
// their capacity. Their contents mean nothing between calls.
struct State {
    CollisionWorld world;
    LayerRegistry layers;
    std::vector<Collider*> colliders;  // registered components; index kept in each
    HookId begin = 0, end = 0, early = 0;
    bool hooked = false;
    std::vector<TriggerEvent> events;
    std::vector<CastHit> hits;
    std::vector<ColliderId> ids;
};

// A function-local static is built on first use, so a collider registered during static
// initialisation still finds a constructed world.
State& PhysicsWorldStatics() {
    static State s;
    return s;
}

void InstallHooks() {
    State& s = PhysicsWorldStatics();
    // Register calls this for each new collider, so the flag keeps a hook from being added twice.
    if (s.hooked) return;
    s.begin = FrameLoop::AddHook(LoopPhase::FixedStepBegin, "Physics: sync poses", [] { PhysicsWorld::SyncTransforms(); });
    s.end = FrameLoop::AddHook(LoopPhase::FixedStepEnd, "Physics: triggers", [] { PhysicsWorld::StepTriggers(); });
    s.early = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "Physics: sync poses", [] { PhysicsWorld::SyncTransforms(); });
    s.hooked = true;
}

void RemoveHooks() {
    State& s = PhysicsWorldStatics();
    if (!s.hooked) return;
    FrameLoop::RemoveHook(s.begin);
    FrameLoop::RemoveHook(s.end);
    FrameLoop::RemoveHook(s.early);
    // Clearing the flag lets the next first registration install the hooks again.
    s.hooked = false;
}

Hit ToHit(const CastHit& h) { return Hit{Collider::FromId(h.collider), h.point, h.normal, h.distance}; }

enum class Callback { Enter, Stay, Exit };

// Calls the trigger callback on every active listener of `receiver`'s object, about
// `other`; stops when either collider is destroyed meanwhile.
void Notify(const Handle<Collider>& receiver, const Handle<Collider>& other, Callback which) {
    Collider* r = receiver.Get();
    if (!r || !other) return;
    for (ITriggerListener* listener : r->GetGameObject().GetComponents<ITriggerListener>()) {
        // A listener need not be a Component. One that isn't has no enabled state to test, so it
        // is always called.
        auto* component = dynamic_cast<Component*>(listener);
        if (component && !component->IsActiveAndEnabled()) continue;
        // Looked up again on each pass because the previous listener's callback may have destroyed
        // either collider. The reference passed on below comes from this fresh lookup.
        Collider* o = other.Get();
        if (!o || !receiver) return;
        const char* name = which == Callback::Enter ? "OnTriggerEnter" : which == Callback::Stay ? "OnTriggerStay" : "OnTriggerExit";
        std::string context = (component ? component->TypeName() : std::string("ITriggerListener")) + "." + name;
        FrameLoop::Guard(context, [&] {
            switch (which) {
                case Callback::Enter: listener->OnTriggerEnter(*o); break;
                case Callback::Stay: listener->OnTriggerStay(*o); break;
                case Callback::Exit: listener->OnTriggerExit(*o); break;
            }
        });
    }
}

}  // namespace

CollisionWorld& PhysicsWorld::Collisions() { return PhysicsWorldStatics().world; }
LayerRegistry& PhysicsWorld::Layers() { return PhysicsWorldStatics().layers; }

void PhysicsWorld::Register(Collider& collider) {
    State& s = PhysicsWorldStatics();
    // An index of zero or more means already registered, so a second call changes nothing.
    if (collider._registryIndex >= 0) return;
    collider._registryIndex = static_cast<int>(s.colliders.size());
    s.colliders.push_back(&collider);
    InstallHooks();
}

// Removes in constant time by moving the last entry into the gap. With [A, B, C], removing A gives
// [C, B] and sets C's index to 0, so registry order is not registration order. A collider that
// isn't registered is ignored.
void PhysicsWorld::Unregister(Collider& collider) {
    State& s = PhysicsWorldStatics();
    int i = collider._registryIndex;
    if (i < 0) return;
    Collider* last = s.colliders.back();
    s.colliders[static_cast<size_t>(i)] = last;
    last->_registryIndex = i;
    s.colliders.pop_back();
    // Must come after the moved entry's index is written: when the collider is itself the last
    // entry, both writes hit the same field, and -1 has to win.
    collider._registryIndex = -1;
    if (s.colliders.empty()) RemoveHooks();
}

void PhysicsWorld::SyncTransforms() {
    // This walks the live registry, so SyncPose must not register or unregister a collider; that
    // would invalidate the loop's iterators.
    for (Collider* c : PhysicsWorldStatics().colliders)
        if (!c->_isStatic && c->IsActiveAndEnabled()) c->SyncPose();
}

void PhysicsWorld::StepTriggers() {
    State& s = PhysicsWorldStatics();
    // Transforms may have moved since the sync at the start of the step, and contacts must be
    // computed from the final poses.
    SyncTransforms();
    s.events.clear();
    s.world.UpdateTriggers(s.events);
    // Callbacks may add or remove colliders: work from a copy of the events.
    std::vector<TriggerEvent> events;
    // The swap leaves the shared buffer empty, so a callback that reaches this method again cannot
    // overwrite the list being walked.
    events.swap(s.events);
    for (const TriggerEvent& e : events) {
        // Ids are resolved only when their event comes up. If an earlier callback removed one of
        // the pair, the event is dropped for both sides.
        Handle<Collider> a(Collider::FromId(e.first)), b(Collider::FromId(e.second));
        if (!a || !b) continue;
        Callback which = e.phase == TriggerPhase::Enter ? Callback::Enter
                         : e.phase == TriggerPhase::Stay ? Callback::Stay
                                                          : Callback::Exit;
        Notify(a, b, which);
        // Notify checks both handles itself, so if the first call destroyed either collider this
        // one does nothing.
        Notify(b, a, which);
    }
    events.clear();
    // The buffer is handed back only if no nested call left events in the shared one.
    if (s.events.empty()) s.events.swap(events);  // keep the capacity
}

// Only the other colliders' listeners hear of the exit; the leaving collider's own listeners are
// not called from here.
void PhysicsWorld::ReportLeaving(Collider& collider) {
    std::vector<ColliderId> others;
    // The contacts are ended and collected before any callback runs, so callbacks cannot disturb
    // the gathering of ids.
    PhysicsWorldStatics().world.EndContacts(collider.Id(), others);
    if (others.empty()) return;
    Handle<Collider> leaving(&collider);
    // Each id is resolved just before its own callback, since an earlier one may have removed that
    // collider.
    for (ColliderId id : others) Notify(Handle<Collider>(Collider::FromId(id)), leaving, Callback::Exit);
}

std::optional<Hit> PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers) {
    auto h = PhysicsWorldStatics().world.RayCast(origin, direction, maxDistance, mask, triggers);
    if (!h) return std::nullopt;
    return ToHit(*h);
}

int PhysicsWorld::RayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::vector<Hit>& hits, LayerMask mask, QueryTriggers triggers) {
    State& s = PhysicsWorldStatics();
    // The caller's vector is emptied first, so the returned count covers this query alone, and is
    // 0 when nothing is hit.
    hits.clear();
    s.world.RayCastAll(origin, direction, maxDistance, s.hits, mask, triggers);
    for (const CastHit& h : s.hits) hits.push_back(ToHit(h));
    return static_cast<int>(hits.size());
}

std::optional<Hit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                            float maxDistance, LayerMask mask, QueryTriggers triggers) {
    auto h = PhysicsWorldStatics().world.SphereCast(origin, radius, direction, maxDistance, mask, triggers);
    if (!h) return std::nullopt;
    return ToHit(*h);
}

int PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                std::vector<Hit>& hits, LayerMask mask, QueryTriggers triggers) {
    State& s = PhysicsWorldStatics();
    hits.clear();
    s.world.SphereCastAll(origin, radius, direction, maxDistance, s.hits, mask, triggers);
    for (const CastHit& h : s.hits) hits.push_back(ToHit(h));
    return static_cast<int>(hits.size());
}

OverlapCount PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::span<Collider*> out,
                                         LayerMask mask, QueryTriggers triggers) {
    State& s = PhysicsWorldStatics();
    // Sizing the id buffer to the caller's span caps what can be stored. With room for 4 and 6
    // matches, stored is 4 and found is 6; slots of the span past stored are left untouched.
    s.ids.resize(out.size());
    OverlapCount n = s.world.OverlapSphere(centre, radius, s.ids, mask, triggers);
    for (int i = 0; i < n.stored; ++i) out[static_cast<size_t>(i)] = Collider::FromId(s.ids[static_cast<size_t>(i)]);
    return n;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    State& s = PhysicsWorldStatics();
    // The first pass has an empty buffer and only counts. If it finds 7, the ids are resized to 7
    // and the second pass fills them, so no match is cut off.
    OverlapCount n = s.world.OverlapSphere(centre, radius, {}, mask, triggers);
    s.ids.resize(static_cast<size_t>(n.found));
    n = s.world.OverlapSphere(centre, radius, s.ids, mask, triggers);
    std::vector<Collider*> out;
    out.reserve(static_cast<size_t>(n.stored));
    for (int i = 0; i < n.stored; ++i) out.push_back(Collider::FromId(s.ids[static_cast<size_t>(i)]));
    return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& centre, float radius, LayerMask mask, QueryTriggers triggers) {
    return PhysicsWorldStatics().world.CheckSphere(centre, radius, mask, triggers);
}

}  // namespace Engine::Physics
