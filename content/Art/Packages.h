#pragma once
// The game's own art as content packages and the catalogue that lists them: "catalog.json"
// and one "<key>.json" per package, each package's pictures and clips as base64 assets.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Art/Assets.h"

namespace Ruvo::Art {

struct ArtPackage {
    std::string key;
    std::vector<std::string> labels;
    std::vector<PictureAsset> pictures;
    std::vector<ClipAsset> clips;
    // Template name -> its description ({"object": {...}}, see the engine's content package).
    std::map<std::string, nlohmann::json> templates;
};

// Whether the package carries one of the downloadable content types' labels ("Ruvan",
// "Weapon", "RuvanSkin"): the content loader instantiates every location under those labels.
bool CarriesContentTypeLabel(const ArtPackage& package);
// Refuses (std::runtime_error) such a package unless it holds templates and every template is an
// object description; its catalogue entry then lists its templates only.
void CheckContentTypePackage(const ArtPackage& package);

// Every package, in catalogue order.
std::vector<ArtPackage> MakePackages();

// The package document: {"assets": {name: {"kind": "picture", "data": ..., "border": [l, b, r, t]}
// or {"kind": "clip", "data": ...}}} (a border only on pictures that are sliced), and
// "templates" for a package that has any.
std::string PackageDocument(const ArtPackage& package);

// File name -> bytes: the catalogue and every package document. The same bytes on every run.
// Throws std::runtime_error for a package CheckContentTypePackage refuses.
std::map<std::string, std::string> ContentFiles(const std::vector<ArtPackage>& packages);

}  // namespace Ruvo::Art
