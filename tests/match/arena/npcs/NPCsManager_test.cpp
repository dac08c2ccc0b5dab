// The guards: one bot per NPC spawn point with its character, keys and currency share.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/TestRuntime.h"

#include "match/arena/npcs/NPCsManager.h"
#include "tests/match/arena/support/FakeArenaPlayer.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match {
namespace {

// Checks how the NPC manager turns spawn points into guards, with a fake host in place of the
// game. The host records the name and character index of the guards it makes and the keys and
// currency given to them, so the test reads most results from the host instead of from the guards.
// The eliteLoaded flag decides whether the officer's character counts as loaded.
struct GuardsHost : INPCsHost {
    bool eliteLoaded = false;
    std::vector<std::string> made;
    std::map<IBotPlayer*, int> currency, keys;
    bool IsRuvanLoaded(const std::string& id) const override { return id == "cop2" && eliteLoaded; }
    int GetRuvanIndexById(const std::string& id) const override { return id == "cop2" ? 8 : 7; }
    IBotPlayer* InstantiateGuard(int index, const std::string& name) override {
        made.push_back(name + ":" + std::to_string(index));
        // The entry was pushed first, so size() numbers the players from 1.
        auto* p = Testing::FakeArenaPlayer::Make(static_cast<int>(made.size()), {});
        p->npc = true;
        return p;
    }
    void AddKeys(IBotPlayer& g, int k) override { keys[&g] = k; }
    void InitNPCEconomy(IBotPlayer&) override {}
    void SetInitialCurrency(IBotPlayer& g, int c) override { currency[&g] = c; }
};

TEST(Guards, ThreeGuardsShareTheCurrencyAndTheOfficerNeedsItsCharacter) {
    Engine::Testing::TestRuntime runtime;
    GuardsHost host;
    NPCsManager& manager = *Engine::GameObject::Create("NPCs")->AddComponent<NPCsManager>(host);
    manager.Initialize(100);
    const auto guards = manager.AuthorityAssetsLoadedCallback({{{1, 0, 1}, NPCSpawnPoint::SpawnPointNPCType::Guard1, 0},
                                                               {{2, 0, 2}, NPCSpawnPoint::SpawnPointNPCType::GuardOfficer1, 2},
                                                               {{3, 0, 3}, NPCSpawnPoint::SpawnPointNPCType::Guard1, 0}});
    ASSERT_EQ(guards.size(), 3u);
    // The officer keeps its own name but falls back to index 7, because cop2, index 8, is not
    // loaded yet.
    EXPECT_EQ(host.made, (std::vector<std::string>{"RuvoGuard:7", "RuvoElite:7", "RuvoGuard:7"}));
    // 100 / 3 gives 33 per guard, and the last one also takes the remaining 1.
    EXPECT_EQ(host.currency[guards[0]], 33);
    EXPECT_EQ(host.currency[guards[1]], 33);
    EXPECT_EQ(host.currency[guards[2]], 34);
    EXPECT_EQ(host.keys[guards[1]], 2);
    EXPECT_EQ(guards[2]->Position(), glm::vec3(3, 0, 3));
    host.eliteLoaded = true;
    EXPECT_EQ(manager.GetGuardRuvanIdByType(NPCSpawnPoint::SpawnPointNPCType::GuardOfficer1), "cop2");
    // Capture starts here, so the line found below comes from the call with no spawn points.
    Engine::ScopedLogCapture log;
    EXPECT_TRUE(manager.AuthorityAssetsLoadedCallback({}).empty());
    EXPECT_TRUE(Engine::Testing::HasLine(
        log.Sink(), Engine::LogLevel::Info,
        "There are no NPC spawn points in this arena. is NPCs manager needed in processor?"));
}

}  // namespace
}  // namespace Ruvo::Match
