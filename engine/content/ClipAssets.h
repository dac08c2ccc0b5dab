#pragma once
// The sound clips a content package carries: each asset {"kind": "clip", "data": "<Base64 of
// a WAV or Ogg Vorbis file>"} is decoded and registered in the clip registry
// (engine/audio/ClipRegistry.h) under the asset's name. An asset that does not decode is
// logged with its package and name and skipped; the package still loads.
#include "engine/content/ContentPackage.h"

namespace Engine::Content {

// Returns how many clips were registered.
int RegisterClipAssets(const ContentPackage& package);

}  // namespace Engine::Content
