#pragma once
// The built-in resources: JSON files in folders under the content root, loaded by path.
// Resources::Load("Pickups/Health") reads "<root>/Pickups/Health.json"; LoadAll("Pickups")
// reads every "*.json" under "<root>/Pickups" and its sub-folders.
//
// The root is, in this order: the folder given to SetRoot(); the RUVO_CONTENT_DIR
// environment variable; "content" next to the executable (an installed layout); the first
// ancestor folder of the executable that holds both "content/" and "CMakeLists.txt" (running
// from a build folder inside the source tree); "./content".
//
// Paths are segments of [A-Za-z0-9._-] joined by "/" (no "..", no absolute paths); another
// path loads nothing and is logged. A file that is not valid JSON is logged and skipped.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

struct Resource {
    std::string path;  // relative to the folder asked for, without ".json" ("Health", "Rare/Gem")
    nlohmann::json data;
};

class Resources {
public:
    static std::optional<nlohmann::json> Load(const std::string& path);
    // Sorted by path, so the order does not depend on the file system.
    static std::vector<Resource> LoadAll(const std::string& folder);

    static std::string Root();
    // "" restores the default search.
    static void SetRoot(const std::string& root);
};

}  // namespace Engine
