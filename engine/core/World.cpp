/*
 * Keeps the registry of game objects and components and drives their life from Awake to release.
 * Registered components join a general list and one list per hook, and the frame passes walk those
 * by index. Removal during a frame nulls a slot and sets a hole flag instead of shifting entries.
 * Destruction goes in stages: a request flags and queues, a flush runs the hooks and moves
 * ownership to the graveyard, and a later release frees the memory. Raw pointers held by a running
 * pass or hook therefore stay valid until that release.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {

// The index is a contract: hookLists, hookHoles, a component's _hookSlots, Overrides and the Run
// functions at the end must agree on this order.
constexpr int kHookLists = 4;  // Update, FixedUpdate, LateUpdate, OnDebugGui

// One shared state behind the static World functions. It has no lock, so the calls must not
// overlap across threads.
struct WorldState {
    std::vector<std::shared_ptr<GameObject>> objects;  // null slots are compacted at frame end
    std::vector<Component*> components;                // likewise
    // Components per hook, only of classes that override it, so the passes touch nothing else.
    std::vector<Component*> hookLists[kHookLists];
    // Set when a slot of that list is nulled, so that compaction skips the lists without gaps.
    bool hookHoles[kHookLists] = {};
    std::vector<Object*> pendingDestroy;
    std::vector<std::shared_ptr<Object>> graveyard;    // released at the end of the frame
    // Components waiting for Start. An inactive one stays here across calls until it is active,
    // destroyed or reset.
    std::vector<Component*> pendingStarts;
    uint64_t creationIndex = 0;
    bool objectHoles = false;
    bool componentHoles = false;
    // Depth of running passes, a count and not a flag because a hook may begin another pass. While
    // it is not zero, slots must not move and the graveyard must not be freed.
    int iterating = 0;
};

// A function-local static is built on first use, so registration works even during another file's
// static initialisation.
WorldState& W() {
    static WorldState w;
    return w;
}

}  // namespace

// Closes the gaps in place while keeping the order. Index i reads, j writes, and each moved entry
// is told its new slot: [A, null, B] becomes [A, B] with B's index changed from 2 to 1. The stored
// indexes must match the slots, because unregistering looks entries up by them.
void World::CompactLists() {
    auto& w = W();
    // A running pass walks by index, so moving entries now would make it skip some. The hole flags
    // stay set for a later call.
    if (w.iterating) return;
    if (w.objectHoles) {
        size_t j = 0;
        for (size_t i = 0; i < w.objects.size(); ++i) {
            if (!w.objects[i]) continue;
            // Before the first gap i equals j, and assigning a shared_ptr to itself by move keeps
            // its value.
            w.objects[j] = std::move(w.objects[i]);
            static_cast<Object*>(w.objects[j].get())->_worldIndex = j;
            ++j;
        }
        w.objects.resize(j);
        w.objectHoles = false;
    }
    if (w.componentHoles) {
        size_t j = 0;
        for (size_t i = 0; i < w.components.size(); ++i) {
            if (!w.components[i]) continue;
            w.components[j] = w.components[i];
            static_cast<Object*>(w.components[j])->_worldIndex = j;
            ++j;
        }
        w.components.resize(j);
        w.componentHoles = false;
    }
    for (int h = 0; h < kHookLists; ++h) {
        if (!w.hookHoles[h]) continue;
        auto& list = w.hookLists[h];
        size_t j = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[j] = list[i];
            list[j]->_hookSlots[h] = j;
            ++j;
        }
        list.resize(j);
        w.hookHoles[h] = false;
    }
}

namespace {

// Lowers the depth in the destructor, so leaving a pass by an exception also restores it.
struct IterationScope {
    IterationScope() { ++W().iterating; }
    ~IterationScope() { --W().iterating; }
};

// Depth first with the parent ahead of its children. The result is a snapshot that hooks can't
// disturb by changing the tree.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (auto* c : root->Children()) CollectSubtree(c, out);
}

}  // namespace

// For a null component the text is "?.Update". A destroyed component gets its type and hook
// without an object name, so its game object is not touched.
std::string ComponentHookContext(const Component* component, const char* hook) {
    std::string owner = component ? component->TypeName() : std::string("?");
    std::string objectName =
        component && !component->IsDestroyed() ? " on \"" + component->GetGameObject().Name() + "\"" : "";
    return owner + "." + hook + objectName;
}

std::vector<Component*>& World::ComponentsRef() { return W().components; }

uint64_t World::NextCreationIndex() { return ++W().creationIndex; }

// The slot is read before the push, while size() is still the index that the new entry will get.
void World::Register(std::shared_ptr<GameObject> object) {
    auto& w = W();
    static_cast<Object*>(object.get())->_worldIndex = w.objects.size();
    w.objects.push_back(std::move(object));
}

namespace {

// Which per-frame hooks the component's class overrides. With g++ the bound member function
// gives the final overrider's address; elsewhere every component joins every pass.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using RawHook = void (*)(Component*);
// Holds the addresses of Component's own hooks, taken from a plain Component. A class that
// overrides nothing yields the same four addresses.
struct BaseHooks {
    RawHook hooks[kHookLists];
    BaseHooks() {
        Component probe;
        hooks[0] = reinterpret_cast<RawHook>(probe.*(&Component::Update));
        hooks[1] = reinterpret_cast<RawHook>(probe.*(&Component::FixedUpdate));
        hooks[2] = reinterpret_cast<RawHook>(probe.*(&Component::LateUpdate));
        hooks[3] = reinterpret_cast<RawHook>(probe.*(&Component::OnDebugGui));
    }
};
// A different address means that a derived class supplies the hook. The base addresses are
// gathered once, on the first call.
bool Overrides(Component* c, int hook) {
    static const BaseHooks base;
    RawHook mine = nullptr;
    switch (hook) {
        case 0: mine = reinterpret_cast<RawHook>(c->*(&Component::Update)); break;
        case 1: mine = reinterpret_cast<RawHook>(c->*(&Component::FixedUpdate)); break;
        case 2: mine = reinterpret_cast<RawHook>(c->*(&Component::LateUpdate)); break;
        default: mine = reinterpret_cast<RawHook>(c->*(&Component::OnDebugGui)); break;
    }
    return mine != base.hooks[hook];
}
#pragma GCC diagnostic pop
#else
bool Overrides(Component*, int) { return true; }
#endif

}  // namespace

// The component must be fully constructed: while a base constructor runs, virtual lookup stops at
// that base, and the overrides of the derived class would go unnoticed.
void World::RegisterComponent(Component* component) {
    auto& w = W();
    static_cast<Object*>(component)->_worldIndex = w.components.size();
    w.components.push_back(component);
    for (int h = 0; h < kHookLists; ++h) {
        if (!Overrides(component, h)) continue;
        component->_hookSlots[h] = w.hookLists[h].size();
        w.hookLists[h].push_back(component);
    }
}

// Nulls the slots instead of erasing them, so a pass in progress keeps its place. A second call
// does nothing harmful, since SIZE_MAX fails the bounds checks.
void World::UnregisterComponent(Component* component) {
    auto& w = W();
    size_t i = static_cast<Object*>(component)->_worldIndex;
    if (i < w.components.size() && w.components[i] == component) {
        w.components[i] = nullptr;
        w.componentHoles = true;
    }
    // SIZE_MAX also serves as the "unregistered" mark that RunPendingStarts tests.
    static_cast<Object*>(component)->_worldIndex = SIZE_MAX;
    for (int h = 0; h < kHookLists; ++h) {
        size_t slot = component->_hookSlots[h];
        // The identity test matters for hooks that the class doesn't override: the component never
        // joined that list, so the slot must not clear somebody else's entry.
        if (slot < w.hookLists[h].size() && w.hookLists[h][slot] == component) {
            w.hookLists[h][slot] = nullptr;
            w.hookHoles[h] = true;
        }
        component->_hookSlots[h] = SIZE_MAX;
    }
    auto& ps = w.pendingStarts;
    ps.erase(std::remove(ps.begin(), ps.end(), component), ps.end());
}

// Tests IsDestroyed and not IsDestroyRequested, so objects waiting for the flush are still listed.
std::vector<GameObject*> World::AllObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    for (auto& o : W().objects)
        if (o && !o->IsDestroyed() && (includeInactive || o->ActiveInHierarchy())) out.push_back(o.get());
    return out;
}

// A linear search in registration order: with duplicate names the earliest object wins. Inactive
// objects and those already asked to be destroyed are passed over.
GameObject* World::Find(std::string_view name) {
    for (auto& o : W().objects)
        if (o && !o->IsDestroyRequested() && o->ActiveInHierarchy() && o->Name() == name) return o.get();
    return nullptr;
}

// _startQueued stays set while a component waits, so disabling and enabling it again doesn't queue
// it twice.
void World::QueueStart(Component* component) {
    if (component->_started || component->_startQueued) return;
    component->_startQueued = true;
    W().pendingStarts.push_back(component);
}

// Works in batches: components queued by a Start land in the emptied pendingStarts and run in the
// next round of the same call. Each batch is sorted on its own, so a late arrival with a low
// StartOrder still runs after the batch that created it.
void World::RunPendingStarts() {
    auto& w = W();
    std::vector<Component*> waiting;  // not active yet: they start once they are
    while (!w.pendingStarts.empty()) {
        std::vector<Component*> batch;
        batch.swap(w.pendingStarts);
        // Lower StartOrder first, then creation. Orders 5, 0, 0 with creation indexes 1, 3, 2 run
        // as creation 2, 3, 1.
        std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
            int oa = a->StartOrder(), ob = b->StartOrder();
            if (oa != ob) return oa < ob;
            return a->_creationIndex < b->_creationIndex;
        });
        for (size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            // A Start earlier in this batch may have destroyed a later component.
            if (static_cast<Object*>(c)->_worldIndex == SIZE_MAX || c->IsDestroyRequested()) {
                c->_startQueued = false;
                continue;
            }
            if (!c->IsActiveAndEnabled()) {
                // Kept aside, because putting it back into pendingStarts here would keep the outer
                // loop from ending.
                waiting.push_back(c);
                continue;
            }
            c->_startQueued = false;
            // Set before the call, so a Start that throws is not tried again.
            c->_started = true;
            GuardedCall(c, "Start", [c] { c->Start(); });
        }
        // A destroyed component is removed from pendingStarts; clear it from `waiting` too.
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [](Component* c) { return static_cast<Object*>(c)->_worldIndex == SIZE_MAX; }),
                      waiting.end());
    }
    // pendingStarts is empty once the loop ends, so this assignment loses nothing.
    w.pendingStarts = std::move(waiting);
}

// Wakes an object's components one by one, each getting Awake and then OnEnable before the next,
// and then goes down to the children. The flags make it repeatable: calling it again on an awake
// tree does not repeat hooks already run.
void World::RunAwakeAndEnable(GameObject* root) {
    if (!root->ActiveInHierarchy() || root->IsDestroyRequested()) return;
    // Snapshot: hooks may add components or children, which wake on their own.
    std::vector<Component*> comps;
    comps.reserve(root->Components().size());
    for (auto& c : root->Components()) comps.push_back(c.get());
    for (Component* c : comps) {
        // An earlier hook in this loop may have destroyed this component or taken it off the
        // object.
        if (c->IsDestroyRequested() || c->_gameObject != root) continue;
        // A hook switched the object off, so the remaining components and the children stay asleep
        // until the next activation.
        if (!root->ActiveInHierarchy()) return;
        if (!c->_awoken) {
            c->_awoken = true;
            GuardedCall(c, "Awake", [c] { c->Awake(); });
        }
        // Everything is tested again because Awake itself may disable the component, deactivate
        // the object or request destruction.
        if (c->_enabled && !c->_enabledCalled && root->ActiveInHierarchy() && !c->IsDestroyRequested()) {
            c->_enabledCalled = true;
            GuardedCall(c, "OnEnable", [c] { c->OnEnable(); });
            if (!c->_started) QueueStart(c);
        }
    }
    // A copy, since hooks may change the child list. The parent test below then skips a child that
    // was moved away meanwhile.
    std::vector<GameObject*> children = root->Children();
    for (GameObject* child : children)
        if (child->Parent() == root) RunAwakeAndEnable(child);
}

// Must run while the subtree still counts as active, because inactive objects are skipped.
// Routines stop for every component of an active object, even one that is disabled.
void World::RunDisable(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        if (!o->ActiveInHierarchy()) continue;
        std::vector<Component*> comps;
        for (auto& c : o->Components()) comps.push_back(c.get());
        for (Component* c : comps) {
            Routines::StopAll(c);
            // _enabledCalled pairs the hooks: OnDisable runs only after an OnEnable, and once for
            // each.
            if (c->_enabledCalled) {
                c->_enabledCalled = false;
                GuardedCall(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    }
}

// Flags now, destroys in FlushDestroyed. Only the requested object is queued: those below it are
// just flagged, since DestroyNow takes the whole subtree. A later request for one of them returns
// at the first line.
void World::RequestDestroy(Object* object) {
    if (object->_destroyRequested || object->_destroyed) return;
    object->_destroyRequested = true;
    W().pendingDestroy.push_back(object);
    // Everything below a destroyed object stops updating at once, too.
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        std::vector<GameObject*> subtree;
        CollectSubtree(go, subtree);
        for (GameObject* o : subtree) {
            static_cast<Object*>(o)->_destroyRequested = true;
            for (auto& c : o->Components()) static_cast<Object*>(c.get())->_destroyRequested = true;
        }
        if (ObjectChanges::Listening())
            for (GameObject* o : subtree) ObjectChanges::ComponentsChanged(*o);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->NotifyChanged();
    }
}

// Order matters: OnDisable, then OnDestroy, and only then the destroyed mark and the removal from
// the lists. The hooks thus still see a registered component with its game object.
void World::DestroyNow(Component* c) {
    if (static_cast<Object*>(c)->_destroyed) return;
    static_cast<Object*>(c)->_destroyRequested = true;
    Routines::StopAll(c);
    if (c->_enabledCalled) {
        c->_enabledCalled = false;
        GuardedCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    // A component that never woke gets no OnDestroy.
    if (c->_awoken) GuardedCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    Routines::StopAll(c);  // OnDestroy may have started one
    static_cast<Object*>(c)->_destroyed = true;
    UnregisterComponent(c);
    auto& list = c->_gameObject->_components;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == c) {
            // Ownership moves to the graveyard before the entry is erased, so `c` stays valid for
            // the rest of this function and for callers up the stack.
            W().graveyard.push_back(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (ObjectChanges::Listening()) ObjectChanges::ComponentsChanged(*c->_gameObject);
}

// Goes over the subtree in full rounds: every OnDisable comes before the first OnDestroy, and the
// objects are marked destroyed after the last one.
void World::DestroyNow(GameObject* o) {
    if (static_cast<Object*>(o)->_destroyed) return;
    static_cast<Object*>(o)->_destroyRequested = true;
    if (o->ActiveInHierarchy()) RunDisable(o);
    std::vector<GameObject*> subtree;
    CollectSubtree(o, subtree);
    for (GameObject* obj : subtree) static_cast<Object*>(obj)->_destroyRequested = true;
    for (GameObject* obj : subtree) {
        std::vector<Component*> comps;
        for (auto& c : obj->Components()) comps.push_back(c.get());
        for (Component* c : comps) {
            // The OnDestroy of an earlier component may have destroyed this one directly.
            if (static_cast<Object*>(c)->_destroyed) continue;
            static_cast<Object*>(c)->_destroyRequested = true;
            Routines::StopAll(c);
            if (c->_awoken) GuardedCall(c, "OnDestroy", [c] { c->OnDestroy(); });
            Routines::StopAll(c);
            static_cast<Object*>(c)->_destroyed = true;
            UnregisterComponent(c);
        }
    }
    if (ObjectChanges::Listening())
        for (GameObject* obj : subtree) ObjectChanges::ComponentsChanged(*obj);
    // Only the top object is unlinked. Links inside the subtree stay as they are.
    if (GameObject* parent = o->Parent()) {
        auto& siblings = parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        o->_parent = nullptr;
    }
    auto& w = W();
    for (GameObject* obj : subtree) {
        static_cast<Object*>(obj)->_destroyed = true;
        size_t i = static_cast<Object*>(obj)->_worldIndex;
        if (i < w.objects.size() && w.objects[i].get() == obj) {
            w.graveyard.push_back(std::move(w.objects[i]));
            w.objects[i].reset();
            w.objectHoles = true;
        }
    }
}

// An OnDestroy may request more destruction, which fills the emptied queue again, so this loops
// until nothing is left. An entry already destroyed along with its parent is skipped.
void World::FlushDestroyed() {
    auto& w = W();
    while (!w.pendingDestroy.empty()) {
        std::vector<Object*> batch;
        batch.swap(w.pendingDestroy);
        for (Object* obj : batch) {
            if (obj->_destroyed) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(obj))
                DestroyNow(c);
        }
    }
    CompactLists();
}

// Does nothing during a pass, whose current component may be in here.
void World::ReleaseGraveyard() {
    auto& w = W();
    if (w.iterating) return;
    // Releasing may run destructors that destroy more; loop until quiet.
    while (!w.graveyard.empty()) {
        std::vector<std::shared_ptr<Object>> dead;
        // Swapped out first, so a destructor that adds to the graveyard doesn't change the vector
        // being cleared.
        dead.swap(w.graveyard);
        dead.clear();
    }
}

// Destroys from the roots down. OnDestroy hooks may create objects, hence the repeated passes, and
// the limit of four stops hooks that create new ones each time.
void World::DestroyAll() {
    auto& w = W();
    for (int pass = 0; pass < 4 && !w.objects.empty(); ++pass) {
        std::vector<GameObject*> roots;
        for (auto& o : w.objects)
            if (o && !o->IsDestroyed() && !o->Parent()) roots.push_back(o.get());
        for (GameObject* r : roots) DestroyNow(r);
        w.pendingDestroy.clear();
        CompactLists();
    }
    ReleaseGraveyard();
}

// creationIndex is not set back, so components created afterwards still sort behind earlier
// numbers.
void World::Reset() {
    DestroyAll();
    auto& w = W();
    w.objects.clear();
    w.components.clear();
    for (auto& list : w.hookLists) list.clear();
    for (bool& h : w.hookHoles) h = false;
    w.pendingDestroy.clear();
    w.pendingStarts.clear();
    w.graveyard.clear();
    w.objectHoles = w.componentHoles = false;
}

namespace {
// The length is fixed at the start, so components added by a hook wait for the next pass. Access
// goes by index because such an addition may reallocate the vector.
template <class Hook>
void RunPass(int listIndex, const char* name, Hook hook) {
    auto& list = W().hookLists[listIndex];
    IterationScope scope;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // Components live apart in memory; fetch a few ahead so the pass is not bound by latency.
        if (i + 8 < n && list[i + 8]) __builtin_prefetch(list[i + 8]);
        Component* c = list[i];
        if (!c || !c->HasStarted() || !c->IsActiveAndEnabled()) continue;
        GuardedCall(c, name, [&] { hook(c); });
    }
}
}  // namespace

void World::RunUpdate() { RunPass(0, "Update", [](Component* c) { c->Update(); }); }
void World::RunFixedUpdate() { RunPass(1, "FixedUpdate", [](Component* c) { c->FixedUpdate(); }); }
void World::RunLateUpdate() { RunPass(2, "LateUpdate", [](Component* c) { c->LateUpdate(); }); }
void World::RunDebugGui() { RunPass(3, "OnDebugGui", [](Component* c) { c->OnDebugGui(); }); }

// Goes over all components, not a hook list, and unlike RunPass doesn't ask for HasStarted: an
// active component still waiting for Start is called too.
void World::Broadcast(const char* hook, const std::function<void(Component&)>& fn) {
    auto& list = W().components;
    IterationScope scope;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
        GuardedCall(c, hook, [&] { fn(*c); });
    }
}

}  // namespace Engine
