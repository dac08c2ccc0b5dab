/*
 * Registers a match type when its loader starts: the loader and a new data object are placed under
 * the game data store, linked to each other, and the data object is handed to the store.
 */
#include "match/core/data/MatchTypeDataLoader.h"

#include "engine/core/Log.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Data {

void MatchTypeDataLoaderBase::Start() {
    GameData* store = GameData::Instance();
    if (!store) {
        Engine::Log::Error("Match type loader " + _id + " started before the game data exists");
        return;
    }
    Engine::GameObject& storeObject = store->GetGameObject();
    // Moves the loader out of its resource scene, because the data object reads the settings
    // through a handle to it and holds no copy.
    GetGameObject().SetParent(&storeObject);
    Engine::GameObject* object = Engine::GameObject::Create("Match type data - " + _id, &storeObject);
    auto* data = object->AddComponent<MatchTypeData>();
    if (IsAuthorityLoader())
        data->SetAuthorityData(static_cast<AuthorityMatchTypeDataLoader*>(this));
    else
        data->SetClientData(static_cast<ClientMatchTypeDataLoader*>(this));
    store->SetMatchTypeDataWithAssets(data);
}

}  // namespace Ruvo::Data
