#pragma once
// A character's level, power and unlock state in the client's current account
// (AccountManager::Current()); before any account, those of a character without an entry
// (level 1, power 0, locked).
#include <cstdint>
#include <string>

namespace Ruvo::Account {

class RuvoAccountHelper {
public:
    static int32_t GetRuvanLevelByRuvanId(const std::string& ruvanId);
    static int32_t GetRuvanPowerByRuvanId(const std::string& ruvanId);
    static bool IsRuvanUnlocked(const std::string& ruvanId);
};

}  // namespace Ruvo::Account
