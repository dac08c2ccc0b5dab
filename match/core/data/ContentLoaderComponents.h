#pragma once
// Lets downloadable content's templates build the characters' and weapons' loaders: component
// types "RuvanDataLoader" and "WeaponDataLoader" whose settings carry the fields under their own
// names ({"type": "RuvanDataLoader", "_id": "blaze", "IconImage": "Portraits/blaze", ...}; a
// field left out keeps its default, one of the wrong kind fails the template). Idempotent; the
// client's install calls it.
namespace Ruvo::Data {

inline constexpr const char* RuvanDataLoaderComponentType = "RuvanDataLoader";
inline constexpr const char* WeaponDataLoaderComponentType = "WeaponDataLoader";

void RegisterContentLoaderComponents();

}  // namespace Ruvo::Data
