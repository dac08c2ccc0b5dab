/*
 * Keeps a map of character entries in which reads and writes both lower the id first. An update
 * copies the entry or the defaults, changes one field and stores the copy back, so a character
 * gets an entry with its first update and never by being read.
 */
#include "meta/account/AllRuvansResources.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "match/core/data/GameData.h"

namespace Ruvo::Account {

const RuvanResources RuvanResources::Empty{};

namespace {

// Compares with the game data's ids as they stand, so these must be in lower case to match. Before
// the game data exists, no character counts as known.
bool IsKnownRuvan(const std::string& lowerId) {
    const Data::GameData* data = Data::GameData::Instance();
    if (!data) return false;
    return std::any_of(data->Ruvans().begin(), data->Ruvans().end(),
                       [&](const auto& ruvan) { return ruvan && ruvan->RuvanId() == lowerId; });
}

}  // namespace

std::string AllRuvansResources::Key(const std::string& ruvanId) {
    std::string key = ruvanId;
    // The unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

RuvanResources AllRuvansResources::GetRuvanResourcesByName(const std::string& ruvanId) const {
    const std::string key = Key(ruvanId);
    // A stored entry is returned without asking the game data, so the error concerns only ids
    // without one.
    if (auto it = _resources.find(key); it != _resources.end()) return it->second;
    if (!IsKnownRuvan(key)) Engine::Log::Error("Ruvan " + ruvanId + " unknown while getting the ruvan resources");
    return RuvanResources::Empty;
}

void AllRuvansResources::UpdateRuvanLevel(const std::string& ruvanId, int32_t level) {
    // For "Bolt" without an entry and level 5, this starts from the defaults and stores level 5,
    // power 0, not unlocked under "bolt".
    RuvanResources entry = GetRuvanResourcesByName(ruvanId);
    entry.Level = level;
    Store(ruvanId, entry);
}

void AllRuvansResources::UpdateRuvanPower(const std::string& ruvanId, int32_t power) {
    RuvanResources entry = GetRuvanResourcesByName(ruvanId);
    entry.Power = power;
    Store(ruvanId, entry);
}

void AllRuvansResources::SetRuvanUnlocked(const std::string& ruvanId) {
    RuvanResources entry = GetRuvanResourcesByName(ruvanId);
    entry.Unlocked = true;
    Store(ruvanId, entry);
}

}  // namespace Ruvo::Account
