#pragma once
// Pictures carried by a content package. An asset
//
//   "Icons/Coin": { "kind": "picture", "data": "<Base64 of a PNG or JPEG file>", "border": [l, b, r, t] }
//
// is decoded and registered in the texture registry under the asset's name, with its border
// (optional; unscaled pixels left, bottom, right, top). A picture that cannot be decoded is
// logged as an error naming the package and the asset, and an empty sprite is registered
// under its name, so the drawing shows nothing there rather than a placeholder.
#include <cstddef>

#include "engine/content/ContentPackage.h"
#include "engine/image/TextureRegistry.h"

namespace Engine::Content {

struct PictureAssetCount {
    size_t registered = 0;  // decoded and registered
    size_t failed = 0;      // registered empty
};

// Registers every picture asset of the package; other assets are left alone.
PictureAssetCount RegisterPictureAssets(const ContentPackage& package,
                                        Image::TextureRegistry& registry = Image::TextureRegistry::Instance());

}  // namespace Engine::Content
