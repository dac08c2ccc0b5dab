#pragma once
// The scene names known to the network layer: the server starts its match in a
// named scene ("Match", index 13) and tells its clients which scene that is. The
// table is filled on first use.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Ruvo::Match::Net {

class NetworkScenes {
public:
    // Enters a scene under the index (prefix << 16) | id.
    static void AddScene(int32_t prefix, int32_t id, const std::string& name);
    // A name or an index that is not in the table throws std::out_of_range.
    static int32_t GetSceneIndex(const std::string& name);
    static const std::string& GetSceneName(int32_t index);
    static const std::vector<std::string>& AllScenes();

private:
    struct Table {
        std::map<std::string, int32_t> byName;
        std::map<int32_t, std::string> byIndex;
        std::vector<std::string> names;
    };
    static Table& Instance();
    static void Add(Table& table, int32_t prefix, int32_t id, const std::string& name);
};

}  // namespace Ruvo::Match::Net
