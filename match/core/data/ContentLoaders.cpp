#include "match/core/data/GameData.h"
#include "match/core/data/RuvanDataLoader.h"
#include "match/core/data/WeaponDataLoader.h"

namespace Ruvo::Data {

namespace {

void MoveUnderGameData(Engine::GameObject& object) {
    if (GameData* store = GameData::Instance()) object.SetParent(&store->GetGameObject());
}

}  // namespace

void RuvanDataLoader::Start() {
    MoveUnderGameData(GetGameObject());
    if (GameData* store = GameData::Instance())
        store->AddRuvanClientAssets(_id, FullBodyPortrait, FullModelPreview, AvatarImage, IconImage, CharacterModel,
                                    MenuPreviewModel);
}

void WeaponDataLoader::Start() {
    MoveUnderGameData(GetGameObject());
    if (GameData* store = GameData::Instance()) store->SetWeaponData(*this);
}

}  // namespace Ruvo::Data
