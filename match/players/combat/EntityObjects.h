#pragma once
// The scene object behind a network entity: a player entity's, or the object (or a handle to
// it) that other entity templates keep in the entity's user data.
#include <any>

#include "engine/core/Object.h"
#include "engine/netcode/NetEntity.h"
#include "match/players/Player.h"
#include "match/players/PlayerEntity.h"

namespace Ruvo::Match {

class EntityObjects {
public:
    static Engine::GameObject* ObjectOf(const Engine::Net::NetEntity* entity) {
        if (!entity) return nullptr;
        if (Player* player = PlayerEntity::FromEntity(*entity)) return &player->GetGameObject();
        if (auto* object = std::any_cast<Engine::GameObject*>(&entity->UserData)) return *object;
        if (auto* handle = std::any_cast<Engine::Handle<Engine::GameObject>>(&entity->UserData)) return handle->Get();
        return nullptr;
    }
    template <class T>
    static T* ComponentOf(const Engine::Net::NetEntity* entity) {
        auto* object = ObjectOf(entity);
        return object && !object->IsDestroyed() ? object->GetComponent<T>() : nullptr;
    }
};

}  // namespace Ruvo::Match
