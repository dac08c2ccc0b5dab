#pragma once
// The character model as downloadable content names it: a model template's component of type
// "CharacterModel" on the model's root ({"type": "CharacterModel"}); the model's renderers are
// the root's children, the weapon goes under the root.
namespace Ruvo::Account {

inline constexpr const char* CharacterModelComponentType = "CharacterModel";

// Lets content templates build the component (the client's install calls it). Idempotent.
void RegisterCharacterModelComponent();

}  // namespace Ruvo::Account
