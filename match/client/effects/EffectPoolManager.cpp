/*
 * Keeps the books on top of the scene object pools: a list holds the lending order and a map finds
 * an instance's list entry by address. Both must change together. Each entry also holds a handle,
 * because an address alone cannot tell a living instance from one destroyed while lent.
 */
#include "match/client/effects/EffectPoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/PoolExceptions.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"

namespace Ruvo::Infrastructure::Effects {

using Harlo::ObjectPool::SceneObjectPoolManager;

// Created on first use, and shared by the static functions and the Service.
EffectPoolManager::Books& EffectPoolManager::Borrowed() {
    static Books books;
    return books;
}

EffectPoolManager::Service& EffectPoolManager::Instance() {
    static Service service;
    return service;
}

Engine::GameObject* EffectPoolManager::BorrowEffect(const std::string& templateName) {
    if (templateName.empty() || !Engine::SceneManager::HasTemplate(templateName)) {
        Engine::Log::Error("No effect template " + templateName);
        return nullptr;
    }
    Engine::Transform* container = EffectContainer ? EffectContainer() : nullptr;
    Engine::GameObject* instance = nullptr;
    try {
        instance = SceneObjectPoolManager::GetPool(templateName)->Borrow(container ? &container->Owner() : nullptr);
    } catch (const Harlo::ObjectPool::MaxPoolSizeException&) {
        Engine::Log::Error("Effect pool is full: " + templateName);
        return nullptr;
    }
    Books& books = Borrowed();
    // A lent instance destroyed behind the books may have left its address to this one.
    if (auto stale = books.index.find(instance); stale != books.index.end()) {
        books.order.erase(stale->second);
        books.index.erase(stale);
    }
    // List iterators stay valid while other entries come and go, so the map can store them.
    books.order.push_back({instance, Engine::Handle<Engine::GameObject>(instance)});
    books.index[instance] = std::prev(books.order.end());
    return instance;
}

bool EffectPoolManager::IsBorrowed(const Engine::GameObject* instance) {
    if (!instance) return false;
    auto found = Borrowed().index.find(instance);
    // The address may be on the books although its object is gone; the handle settles that.
    return found != Borrowed().index.end() && found->second->handle.Get() == instance;
}

void EffectPoolManager::ReturnEffect(Engine::GameObject* instance) {
    Books& books = Borrowed();
    auto found = instance ? books.index.find(instance) : books.index.end();
    if (found == books.index.end()) {
        Engine::Log::Warning(std::string("Effect is not borrowed ") + (instance ? instance->Name() : "null"));
        return;
    }
    // Copied because erasing the list node would destroy the entry still needed below.
    const Entry entry = *found->second;
    books.order.erase(found->second);
    books.index.erase(found);
    // An instance destroyed while lent has left its pool's books already.
    if (entry.handle.Get()) SceneObjectPoolManager::Revert(entry.instance);
}

// ReturnEffect drops the front entry even if its instance is dead, so the loop comes to an end.
void EffectPoolManager::ReturnAllEffects() {
    Books& books = Borrowed();
    while (!books.order.empty()) ReturnEffect(books.order.front().instance);
}

std::vector<Engine::GameObject*> EffectPoolManager::BorrowedEffects() {
    std::vector<Engine::GameObject*> result;
    // Instances destroyed while lent are still listed, so check a pointer with IsBorrowed before
    // using it.
    for (const Entry& entry : Borrowed().order) result.push_back(entry.instance);
    return result;
}

}  // namespace Ruvo::Infrastructure::Effects
