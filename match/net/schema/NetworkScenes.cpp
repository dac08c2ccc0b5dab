/*
 * Keeps a two-way table between scene names and integer indexes. Instance() owns the single table
 * and fills it from SceneNames on the first call; the public methods go through it, so no setup
 * call is needed. Add() makes the entries for both that first fill and later AddScene() calls, and
 * updates three views together: by name, by index and in order of entry. A name's position in
 * SceneNames is its id, so reordering the array renumbers scenes.
 */
#include "match/net/schema/NetworkScenes.h"

#include <stdexcept>

namespace Ruvo::Match::Net {

namespace {

// Every scene the network layer knows, by id; all of them have prefix 0.
const char* const SceneNames[] = {
    "Startup",  // 0
    "Menu",  // 1
    "Characters",  // 2
    "CharacterInfoScreen",  // 3
    "Shop",  // 4
    "MultiplayerLobby",  // 5
    "MatchScoreScreen",  // 6
    "OpenRuvoBox",  // 7
    "AccountInfoScreen",  // 8
    "Settings",  // 9
    "News",  // 10
    "FriendsScreen",  // 11
    "RoadsAndMission",  // 12
    "Match",  // 13
    "Root",  // 14
    "Prize Store",  // 15
    "Ruvan Reveal",  // 16
    "Arena Reveal",  // 17
    "ClientResourcesRuvans",  // 18
    "ClientResourcesMatchTypes",  // 19
    "ClientResourcesWeapons",  // 20
    "ClientLoader",  // 21
    "AuthorityLoader",  // 22
    "Tournaments",  // 23
    "Tournament Info",  // 24
    "TournamentMatchScoreScreen",  // 25
    "MatchTypeSelection",  // 26
    "Mailbox",  // 27
    "ClientResourcesArenaDefaultCoinRush0",  // 28
    "ClientResourcesArenaDefaultCoinRush1",  // 29
    "ClientResourcesArenaDefaultCoinRush2",  // 30
    "ClientResourcesArenaDefaultCoinRush3",  // 31
    "ClientResourcesArenaRevealCoinRush",  // 32
    "ClientResourcesArenaTournamentCoinRush0",  // 33
    "ClientResourcesArenaRevealBattleRoyale",  // 34
    "ClientResourcesArenaDefaultBattleRoyale0",  // 35
    "ClientResourcesArenaDefaultBattleRoyale1",  // 36
    "ClientResourcesArenaTournamentBattleRoyale0",  // 37
    "ClientResourcesArenaTournamentCoinCapture0",  // 38
    "ClientResourcesArenaTournamentBaseBusters0",  // 39
    "ClientResourcesArenaRevealCoinCapture",  // 40
    "ClientResourcesArenaRevealBaseBusters",  // 41
    "ClientResourcesArenaDefaultCoinCapture0",  // 42
    "ClientResourcesArenaDefaultBaseBusters1",  // 43
    "ClientResourcesArenaDefaultBaseBusters0",  // 44
    "ClientResourcesArenaDefaultDungeonRoyale0",  // 45
    "ClientResourcesArenaDefaultQuickAndDirty0",  // 46
    "ClientResourcesArenaDefaultRooftopMadness0",  // 47
    "ClientResourcesArenaDefaultTeleportRoyale0",  // 48
    "ClientResourcesArenaDefaultTraining0",  // 49
    "ClientResourcesArenaRevealDungeonRoyale",  // 50
    "ClientResourcesArenaRevealQuickAndDirty",  // 51
    "ClientResourcesArenaRevealRooftopMadness",  // 52
    "ClientResourcesArenaRevealTeleportRoyale",  // 53
    "ClientResourcesArenaTournamentDungeonRoyale0",  // 54
    "ClientResourcesArenaTournamentQuickAndDirty0",  // 55
    "ClientResourcesArenaTournamentRooftopMadness0",  // 56
    "ClientResourcesArenaTournamentTeleportRoyale0",  // 57
    "AuthorityResourcesMatchTypes",  // 58
    "AuthorityResourcesArenaTournamenttBaseBusters0",  // 59
    "AuthorityResourcesArenaTournamenttBattleRoyale0",  // 60
    "AuthorityResourcesArenaTournamenttCoinCapture0",  // 61
    "AuthorityResourcesArenaTournamenttCoinRush0",  // 62
    "AuthorityResourcesArenaTournamenttDungeonRoyale0",  // 63
    "AuthorityResourcesArenaTournamenttQuickAndDirty0",  // 64
    "AuthorityResourcesArenaTournamenttRooftopMadness0",  // 65
    "AuthorityResourcesArenaTournamenttTeleportRoyale0",  // 66
    "AuthorityResourcesArenaDefaultBaseBusters0",  // 67
    "AuthorityResourcesArenaDefaultBaseBusters1",  // 68
    "AuthorityResourcesArenaDefaultBattleRoyale0",  // 69
    "AuthorityResourcesArenaDefaultBattleRoyale1",  // 70
    "AuthorityResourcesArenaDefaultCoinCapture0",  // 71
    "AuthorityResourcesArenaDefaultCoinRush0",  // 72
    "AuthorityResourcesArenaDefaultCoinRush1",  // 73
    "AuthorityResourcesArenaDefaultCoinRush2",  // 74
    "AuthorityResourcesArenaDefaultCoinRush3",  // 75
    "AuthorityResourcesArenaDefaultDungeonRoyale0",  // 76
    "AuthorityResourcesArenaDefaultQuickAndDirty0",  // 77
    "AuthorityResourcesArenaDefaultRooftopMadness0",  // 78
    "AuthorityResourcesArenaDefaultTeleportRoyale0",  // 79
};

}  // namespace

NetworkScenes::Table& NetworkScenes::Instance() {
    // The static is initialised once, even if several threads make the first call together. The
    // lambda passes its own local table to Add() and must not use AddScene(), which would enter
    // Instance() again while the static is still being built.
    static Table table = [] {
        Table t;
        int32_t id = 0;
        // With prefix 0 the index equals the array position, so "Match" gets 13; a name inserted
        // ahead of it would make it 14.
        for (const char* name : SceneNames) Add(t, 0, id++, name);
        return t;
    }();
    return table;
}

void NetworkScenes::Add(Table& table, int32_t prefix, int32_t id, const std::string& name) {
    // Shifting as unsigned keeps large prefixes well defined. Prefix 1 with id 2 gives 65536 + 2 =
    // 65538. The id has to stay within 0 to 65535, or its upper bits would mix with the prefix.
    const int32_t index = static_cast<int32_t>((static_cast<uint32_t>(prefix) << 16) | static_cast<uint32_t>(id));
    // Assignment replaces an existing entry, so the last call wins for a repeated name or index,
    // while the list gains an element on each call.
    table.byName[name] = index;
    table.byIndex[index] = name;
    table.names.push_back(name);
}

void NetworkScenes::AddScene(int32_t prefix, int32_t id, const std::string& name) { Add(Instance(), prefix, id, name); }

int32_t NetworkScenes::GetSceneIndex(const std::string& name) {
    const Table& table = Instance();
    auto it = table.byName.find(name);
    // No number could stand for a missing scene, since 0 is the real index of "Startup". The match
    // is exact, including case and spaces.
    if (it == table.byName.end()) throw std::out_of_range("NetworkScenes: no scene named \"" + name + "\"");
    return it->second;
}

// The reference points into the map, whose elements stay put when others are added; entering the
// same index again changes the text behind it.
const std::string& NetworkScenes::GetSceneName(int32_t index) {
    const Table& table = Instance();
    auto it = table.byIndex.find(index);
    if (it == table.byIndex.end()) throw std::out_of_range("NetworkScenes: no scene " + std::to_string(index));
    return it->second;
}

// This is the live list, not a copy: AddScene() can reallocate it, so iterators must not be held
// across that call.
const std::vector<std::string>& NetworkScenes::AllScenes() { return Instance().names; }

}  // namespace Ruvo::Match::Net
