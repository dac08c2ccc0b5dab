#pragma once
// Delivery of notifications by interface. ExecuteListener<T> calls one operation on everyone
// who implements T: first on every plain object registered here, then on every component of
// every active scene object that implements T (enabled or not), without those components
// having to register.
//
//   ListenerUtils::Register(this);        // every interface of this type at once
//   ListenerUtils::ExecuteListener<IQuindleSessionHandler>(
//       [&](IQuindleSessionHandler& h) { h.OnSessionDataUpdated(mine, publicId); });
//
// Dispatch is synchronous and main-thread only. A listener that throws is logged with the
// listener and the interface named, and the remaining listeners still run; nothing reaches
// the caller.
//
// Registration keys are the interfaces the object's type implements: an object is taken into
// the set of every interface T that the registered pointer converts to (T itself or a public,
// unambiguous base, through any depth of bases). The pointer's static type counts, so objects
// register themselves from their most derived class. A registered object must unregister
// before it is destroyed; the registry keeps raw pointers. Registrations end with the runtime
// (its reset), the interfaces known stay.
//
// C++ cannot list the interfaces of a type, so the registry learns them from the program:
// every interface that ExecuteListener or RegisteredCount is instantiated with
// anywhere in the program is declared to the registry before main() runs. Register then
// logs "Registering handler for interface ..." for each of them that the object implements;
// an interface no code ever dispatches is not listed (nobody would hear it).
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backend/utils/QuindleUtils.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Harlo::Quindle::Utils {

class ListenerUtils {
public:
    template <class TObj>
    static void Register(TObj* instance);
    template <class TObj>
    static void Unregister(TObj* instance);

    // `callback` is called with a T& for each listener.
    template <class T, class F>
    static void ExecuteListener(F&& callback);

    // How many objects are registered under T (its set is made when missing).
    template <class T>
    static size_t RegisteredCount() {
        Declare<T>();
        return SetFor<T>().members.size();
    }

    // The short name of a type as log lines show it ("IQuindleMatchHandler",
    // "IQuindleMessageHandler<PartyMessage>"): namespaces outside template arguments dropped.
    static std::string ShortTypeName(const std::type_info& type);

    // Run by the runtime's reset: every registration ends (the known interfaces stay).
    static void ClearRegistrations();

private:
    struct Registration {
        const void* identity = nullptr;
        std::string text;      // the object's text form
        std::string typeName;  // its type's short name
        // Throws the registered pointer; catching it as T* tells whether it implements T.
        std::function<void()> thrower;
    };
    struct Member {
        const void* identity = nullptr;
        void* asInterface = nullptr;  // the object as T*
        std::string typeName;
    };
    struct InterfaceSet {
        std::string name;
        std::vector<Member> members;
    };

    static std::vector<Registration>& Objects();
    static std::vector<std::pair<std::type_index, std::unique_ptr<InterfaceSet>>>& Sets();
    // The sets made so far, each with the way to test a registration against its interface.
    struct SetEntry {
        InterfaceSet* set;
        std::function<void*(const Registration&)> cast;
    };
    static std::vector<SetEntry>& SetEntries();
    static bool IsMember(const InterfaceSet& set, const void* identity);
    static void AddToSet(InterfaceSet& set, const Registration& r, void* asInterface);
    static void RemoveEverywhere(const void* identity);
    static std::string ObjectText(const Engine::Component& component);
    static void LogListenerError(const std::string& what, const std::exception_ptr& error);

    template <class T>
    static void* CastTo(const Registration& r) {
        try {
            r.thrower();
        } catch (T* asInterface) {
            return const_cast<void*>(static_cast<const void*>(asInterface));
        } catch (...) {
        }
        return nullptr;
    }

    template <class TObj>
    static const void* Identity(TObj* instance) {
        if constexpr (std::is_polymorphic_v<TObj>)
            return dynamic_cast<const void*>(instance);
        else
            return instance;
    }

    template <class T>
    static InterfaceSet& SetFor();

    // Declares T to the registry at program start (see the note on interfaces above).
    template <class T>
    struct Declaration {
        static inline const bool declared = (SetFor<T>(), true);
    };
    template <class T>
    static void Declare() {
        (void)Declaration<T>::declared;
    }
};

// ---- templates ----

template <class T>
ListenerUtils::InterfaceSet& ListenerUtils::SetFor() {
    for (auto& [type, set] : Sets())
        if (type == std::type_index(typeid(T))) return *set;
    // First use of T: make its set from the objects registered so far.
    Sets().emplace_back(std::type_index(typeid(T)), std::make_unique<InterfaceSet>());
    InterfaceSet& set = *Sets().back().second;
    set.name = ShortTypeName(typeid(T));
    SetEntries().push_back({&set, [](const Registration& r) { return CastTo<T>(r); }});
    for (const Registration& r : Objects())
        if (void* asInterface = CastTo<T>(r)) AddToSet(set, r, asInterface);
    return set;
}

template <class TObj>
void ListenerUtils::Register(TObj* instance) {
    if (!instance) return;
    const void* identity = Identity(instance);
    for (const Registration& r : Objects())
        if (r.identity == identity) return;
    Registration r;
    r.identity = identity;
    r.typeName = ShortTypeName(typeid(*instance));
    if constexpr (std::is_base_of_v<Engine::Component, TObj>)
        r.text = ObjectText(*instance);
    else
        r.text = r.typeName;
    r.thrower = [instance] { throw instance; };
    Objects().push_back(std::move(r));
    const Registration& stored = Objects().back();
    for (const SetEntry& entry : SetEntries())
        if (void* asInterface = entry.cast(stored)) AddToSet(*entry.set, stored, asInterface);
}

template <class TObj>
void ListenerUtils::Unregister(TObj* instance) {
    if (!instance) return;
    RemoveEverywhere(Identity(instance));
}

template <class T, class F>
void ListenerUtils::ExecuteListener(F&& callback) {
    Declare<T>();
    InterfaceSet& set = SetFor<T>();
    if (QuindleUtils::LogDebug) Engine::Log::Debug("Execute listener " + set.name);

    // Registered objects, over the set as it was when the dispatch began. One unregistered by
    // an earlier listener of this dispatch is skipped (it may be gone); one registered meanwhile
    // waits for the next dispatch.
    const std::vector<Member> snapshot = set.members;
    for (const Member& m : snapshot) {
        if (!IsMember(set, m.identity)) continue;
        try {
            callback(*static_cast<T*>(m.asInterface));
        } catch (...) {
            LogListenerError("Regular object Listener " + m.typeName + " for " + set.name + " returned an error",
                             std::current_exception());
        }
    }

    // Scene components: every component of every active scene object, in the engine's order;
    // each object once, found through its first component, then all of its components that
    // implement T in the object's order (disabled ones included). Handles guard against
    // listeners that destroy objects of later listeners.
    struct Found {
        Engine::Handle<Engine::Component> component;
        T* listener;
        uint64_t foundThroughId;
    };
    std::vector<Found> found;
    std::unordered_set<const Engine::GameObject*> visited;
    for (Engine::Component* first : Engine::World::ComponentList()) {
        if (!first || first->IsDestroyRequested()) continue;
        const Engine::GameObject* owner = &first->GetGameObject();
        if (!owner->ActiveInHierarchy() || owner->IsDestroyRequested()) continue;
        if (!visited.insert(owner).second) continue;
        for (T* listener : owner->GetComponents<T>()) {
            auto* c = dynamic_cast<Engine::Component*>(listener);
            if (!c || c->IsDestroyRequested()) continue;
            found.push_back({Engine::Handle<Engine::Component>(c), listener, first->InstanceId()});
        }
    }
    for (const Found& f : found) {
        Engine::Component* c = f.component.Get();
        if (!c || c->IsDestroyRequested()) continue;
        const std::string path = QuindleUtils::GetFullObjectPath(c->GetGameObject().GetTransform());
        if (QuindleUtils::LogDebug)
            Engine::Log::Debug("SceneObject Listener found " + path + " ID: " + std::to_string(f.foundThroughId) + " " +
                               set.name);
        try {
            callback(*f.listener);
        } catch (...) {
            LogListenerError("SceneObject Listener " + path + " for " + set.name + " returned an error",
                             std::current_exception());
        }
    }
}

}  // namespace Harlo::Quindle::Utils
