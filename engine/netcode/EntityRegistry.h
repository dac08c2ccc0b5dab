#pragma once
// The attached entities of one layer, by id. A removed entity is kept until the next
// Collect() so that callbacks running while it goes away still hold a live object.
#include <map>
#include <memory>
#include <vector>

#include "engine/netcode/NetEntity.h"

namespace Engine::Net {

class EntityRegistry : public IEntityLookup {
public:
    NetEntity* FindEntity(EntityId id) const override;
    NetEntity& Add(std::unique_ptr<NetEntity> entity);
    // Takes the entity out of the registry (it stays alive until Collect).
    void Remove(EntityId id);
    void Collect() { _graveyard.clear(); }
    void Clear();

    // A snapshot in id order (safe to iterate while entities come and go).
    std::vector<NetEntity*> All() const;
    size_t Count() const { return _entities.size(); }
    const std::map<EntityId, std::unique_ptr<NetEntity>>& Map() const { return _entities; }

private:
    std::map<EntityId, std::unique_ptr<NetEntity>> _entities;
    std::vector<std::unique_ptr<NetEntity>> _graveyard;
};

}  // namespace Engine::Net
