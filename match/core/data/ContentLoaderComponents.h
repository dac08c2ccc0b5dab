#pragma once
// Lets downloadable content's templates build the characters' and weapons' loaders: component
// types "RuvanDataLoader" and "WeaponDataLoader" whose settings carry the fields under their own
// names ({"type": "RuvanDataLoader", "_id": "blaze", "IconImage": "Portraits/blaze", ...}; a
// field left out keeps its default, one of the wrong kind fails the template). Idempotent; the
// client's install calls it, with the renderers' component types the models use.
//
// A character's settings may also describe its match model ("CharacterModelDescription", an
// object description): the scene manager's template named by "CharacterModel" is then that
// description, unless a template of that name exists already. A weapon's settings may so
// describe the model in the hand ("WeaponModelDescription", named by "_model").
namespace Ruvo::Data {

inline constexpr const char* RuvanDataLoaderComponentType = "RuvanDataLoader";
inline constexpr const char* WeaponDataLoaderComponentType = "WeaponDataLoader";
inline constexpr const char* CharacterModelDescriptionField = "CharacterModelDescription";
inline constexpr const char* WeaponModelDescriptionField = "WeaponModelDescription";

void RegisterContentLoaderComponents();

// Answers the content loader's query whether a local match is starting or running
// (ContentLoaderHooks). The client's install calls it.
void InstallContentLoaderMatchQuery();

}  // namespace Ruvo::Data
