#pragma once
// Level, power and unlock state per character, keyed by the character id in lower case (an id
// in any letter case addresses the same entry). A value: every copy owns its own entries.
#include <cstdint>
#include <map>
#include <string>

namespace Ruvo::Account {

struct RuvanResources {
    int32_t Level = 1;
    int32_t Power = 0;
    bool Unlocked = false;

    // Level 1, power 0, not unlocked: what a character without an entry reads as.
    static const RuvanResources Empty;

    bool operator==(const RuvanResources&) const = default;
};

class AllRuvansResources {
public:
    // The stored entry, or Empty (stored nowhere). A character that the game data does not
    // know also logs "Ruvan <id> unknown while getting the ruvan resources".
    RuvanResources GetRuvanResourcesByName(const std::string& ruvanId) const;
    // Each reads the entry as above, changes one field and stores the whole entry.
    void UpdateRuvanLevel(const std::string& ruvanId, int32_t level);
    void UpdateRuvanPower(const std::string& ruvanId, int32_t power);
    void SetRuvanUnlocked(const std::string& ruvanId);

    // Every stored entry, by lower-case id.
    const std::map<std::string, RuvanResources>& Entries() const { return _resources; }

    static std::string Key(const std::string& ruvanId);

    bool operator==(const AllRuvansResources&) const = default;

private:
    void Store(const std::string& ruvanId, const RuvanResources& entry) { _resources[Key(ruvanId)] = entry; }

    std::map<std::string, RuvanResources> _resources;
};

}  // namespace Ruvo::Account
