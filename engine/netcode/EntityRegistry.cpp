/*
 * Entities live in an id-ordered map that owns them, while callers get plain pointers and
 * references. Remove and Clear shift ownership to the graveyard, so those pointers stay valid
 * until Collect.
 */
#include "engine/netcode/EntityRegistry.h"

namespace Engine::Net {

NetEntity* EntityRegistry::FindEntity(EntityId id) const {
    auto it = _entities.find(id);
    return it == _entities.end() ? nullptr : it->second.get();
}

NetEntity& EntityRegistry::Add(std::unique_ptr<NetEntity> entity) {
    // Taken before the move, because entity is empty once the map owns the object.
    NetEntity& ref = *entity;
    _entities[entity->Id()] = std::move(entity);
    return ref;
}

void EntityRegistry::Remove(EntityId id) {
    auto it = _entities.find(id);
    if (it == _entities.end()) return;
    _graveyard.push_back(std::move(it->second));
    _entities.erase(it);
}

void EntityRegistry::Clear() {
    for (auto& [id, entity] : _entities) _graveyard.push_back(std::move(entity));
    _entities.clear();
}

std::vector<NetEntity*> EntityRegistry::All() const {
    std::vector<NetEntity*> all;
    all.reserve(_entities.size());
    for (const auto& [id, entity] : _entities) all.push_back(entity.get());
    return all;
}

}  // namespace Engine::Net
