#pragma once
// Downloadable content: packages listed in a catalogue, fetched from a content address,
// verified against their SHA-256 and kept in a local cache folder.
//
//   auto content = std::make_shared<ContentSystem>(ContentSettings{"https://cdn/content", "", fetcher});
//   content->LoadCatalog().Then([&] { return content->GetDownloadSize({"Ruvan", "Weapon"}); });
//   auto op = content->LoadResourceLocations("Ruvan");   // later: Instantiate(location)
//
// Keys and labels: every request takes package keys or labels; a name selects the packages
// whose key it is or that carry it as a label.
//
// Requests never complete inside the call that starts them: they run from the frame loop's
// poll phase (or when the fetcher reports), so the system lives inside one Engine runtime.
// Each package is downloaded once at a time however many requests wait for it. A package
// whose bytes do not match the catalogue's size and hash is refused: its requests reject
// and nothing is cached. A package that is cached and still listed with the same hash is
// read from the cache folder instead (its hash checked again). Loaded packages stay in
// memory for the life of the system. A package's pictures are registered in the texture
// registry as it loads (PictureAssets.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentFetcher.h"
#include "engine/content/ContentOperation.h"
#include "engine/content/ContentPackage.h"
#include "engine/core/Promise.h"

namespace Engine {
class GameObject;
}

namespace Engine::Content {

struct ContentSettings {
    // Packages are fetched from "<baseUrl>/<key>.json", the catalogue from "<baseUrl>/catalog.json".
    std::string baseUrl;
    // "" means "<persistent data path>/content-cache".
    std::string cacheFolder;
    std::shared_ptr<IContentFetcher> fetcher;
};

enum class ResourceType { Template, DataAsset };

// One template or data asset of a package.
struct ResourceLocation {
    std::string packageKey;
    std::string name;
    ResourceType type = ResourceType::Template;
    bool operator==(const ResourceLocation&) const = default;
};

using PackagePtr = std::shared_ptr<const ContentPackage>;

class ContentSystem {
public:
    static constexpr uint64_t MaxCatalogBytes = 8ull * 1024 * 1024;

    explicit ContentSystem(ContentSettings settings);
    // Requests still waiting reject ("the content system shut down").
    ~ContentSystem();
    ContentSystem(const ContentSystem&) = delete;
    ContentSystem& operator=(const ContentSystem&) = delete;

    // Fetches the catalogue and keeps a copy in the cache folder; when the fetch or its
    // parsing fails, the cached copy is used instead (logged). Rejects when neither works.
    // Requests started meanwhile wait for it.
    Promise<void> LoadCatalog();
    // Uses this catalogue (for built-in catalogues and tests).
    void SetCatalog(ContentCatalog catalog);
    // Null until a catalogue is loaded.
    const ContentCatalog* Catalog() const;
    const std::string& CacheFolder() const;

    // Bytes still to download for the packages selected by `keys` (0 for cached ones).
    Promise<uint64_t> GetDownloadSize(std::vector<std::string> keys);
    // Every template and data asset of the selected packages (from the catalogue; nothing is
    // downloaded).
    std::shared_ptr<ContentOperation<std::vector<ResourceLocation>>> LoadResourceLocations(std::string keyOrLabel);
    // Downloads (or reads from the cache) and loads the selected packages, in catalogue order.
    std::shared_ptr<ContentOperation<std::vector<PackagePtr>>> LoadPackages(std::string keyOrLabel);
    // Loads the location's package and builds its template under `parent` (the active scene
    // when null). Rejects when the parent has been destroyed meanwhile.
    std::shared_ptr<ContentOperation<GameObject*>> Instantiate(ResourceLocation location, GameObject* parent = nullptr);
    // Loads the location's package and gives a copy of the data asset.
    std::shared_ptr<ContentOperation<nlohmann::json>> LoadAsset(ResourceLocation location);

    // The process-wide instance the game uses (null until set).
    static ContentSystem* Main();
    static void SetMain(std::shared_ptr<ContentSystem> system);

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace Engine::Content
