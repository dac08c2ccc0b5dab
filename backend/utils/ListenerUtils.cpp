/*
 * Holds the storage and the type-independent steps behind the header's templates. Register and
 * SetFor both feed matching objects through AddToSet, Unregister goes through RemoveEverywhere,
 * and a dispatch asks IsMember before each call. They share three lists: the objects, the sets per
 * interface, and the casts that test an object against a set.
 */
#include "backend/utils/ListenerUtils.h"

#include <algorithm>

#include "backend/codec/TypeName.h"
#include "engine/core/Promise.h"
#include "engine/core/Runtime.h"

namespace Harlo::Quindle::Utils {
namespace {
// Registrations hold raw pointers to objects of one runtime's life: they end with it.
[[maybe_unused]] const bool g_resetRegisteredListenerUtils = [] {
    Engine::Runtime::AddResetHandler("ListenerUtils", [] { ListenerUtils::ClearRegistrations(); });
    return true;
}();
}  // namespace

void ListenerUtils::ClearRegistrations() {
    Objects().clear();
    // Only the members go. SetEntries holds raw pointers to these sets, so erasing the sets
    // themselves would leave its entries dangling.
    for (auto& [type, set] : Sets()) set->members.clear();
}

std::vector<ListenerUtils::Registration>& ListenerUtils::Objects() {
    // Built on first call, because interfaces are declared during static initialisation, when a
    // namespace-scope list in this file might not exist yet.
    static std::vector<Registration> objects;
    return objects;
}

std::vector<std::pair<std::type_index, std::unique_ptr<ListenerUtils::InterfaceSet>>>& ListenerUtils::Sets() {
    // Each set sits behind a unique_ptr, so its address stays the same when the vector grows;
    // SetFor's references and SetEntries rely on that.
    static std::vector<std::pair<std::type_index, std::unique_ptr<InterfaceSet>>> sets;
    return sets;
}

std::vector<ListenerUtils::SetEntry>& ListenerUtils::SetEntries() {
    static std::vector<SetEntry> entries;
    return entries;
}

bool ListenerUtils::IsMember(const InterfaceSet& set, const void* identity) {
    return std::any_of(set.members.begin(), set.members.end(),
                       [&](const Member& m) { return m.identity == identity; });
}

void ListenerUtils::AddToSet(InterfaceSet& set, const Registration& r, void* asInterface) {
    if (IsMember(set, r.identity)) return;
    Engine::Log::Info("Registering handler for interface " + set.name + ", object: " + r.text);
    set.members.push_back({r.identity, asInterface, r.typeName});
}

// May run in the middle of a dispatch: that loop walks a copy of the members, so erasing here does
// not disturb it.
void ListenerUtils::RemoveEverywhere(const void* identity) {
    auto& objects = Objects();
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](const Registration& r) { return r.identity == identity; }),
                  objects.end());
    for (auto& [type, set] : Sets()) {
        auto& members = set->members;
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [&](const Member& m) { return m.identity == identity; }),
                      members.end());
    }
}

std::string ListenerUtils::ObjectText(const Engine::Component& component) {
    return component.GetGameObject().Name() + " (" + component.TypeName() + ")";
}

void ListenerUtils::LogListenerError(const std::string& what, const std::exception_ptr& error) {
    Engine::Log::Error(what + ": " + Engine::ErrorMessage(error));
}

// The Utils:: qualifier selects the free function; without it the name would find this member and
// recurse endlessly.
std::string ListenerUtils::ShortTypeName(const std::type_info& type) { return Utils::ShortTypeName(type); }

}  // namespace Harlo::Quindle::Utils
