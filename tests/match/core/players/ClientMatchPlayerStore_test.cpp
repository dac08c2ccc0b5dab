// The plain copy of the match's players taken when the fight starts.
#include <gtest/gtest.h>

#include "match/core/players/ClientMatchPlayerStore.h"
#include "tests/match/core/ClientMatchFixture.h"

using Ruvo::Match::ClientMatchPlayerStore;
using Ruvo::Testing::FakeClientPlayer;

namespace {

class PlayerStoreTest : public Ruvo::Testing::ClientRoadFixture {
protected:
    FakeClientPlayer* Player(const std::string& name, int team, bool npc = false) {
        auto* p = Engine::GameObject::Create(name)->AddComponent<FakeClientPlayer>();
        p->name = name;
        p->teamId = team;
        p->npc = npc;
        return p;
    }
    static std::vector<bool> MyTeam() {
        std::vector<bool> out;
        for (const auto& r : ClientMatchPlayerStore::IterateAll()) out.push_back(r.IsMyTeam);
        return out;
    }
};

}  // namespace

TEST_F(PlayerStoreTest, OnlyTeamMatesAndThePlayerItselfAreOnItsTeam) {
    EXPECT_TRUE(ClientMatchPlayerStore::IterateAll().empty());
    auto* me = Player("me", 0);
    // Solo: each player its own team; NPCs all share team 50.
    ClientMatchPlayerStore::CacheAll({me, Player("b", 1), Player("cop", 50, true), Player("cop2", 50, true)}, me);
    EXPECT_EQ(MyTeam(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(ClientMatchPlayerStore::IterateAll()[0].PlayerName, "me");
    // Teams: every mate of team 1 and the player itself; the next caching replaces all records.
    auto* me2 = Player("me2", 1);
    ClientMatchPlayerStore::CacheAll({Player("x", 0), me2, Player("mate", 1)}, me2);
    EXPECT_EQ(MyTeam(), (std::vector<bool>{false, true, true}));
    const auto walk = ClientMatchPlayerStore::IterateAll();
    ClientMatchPlayerStore::CacheAll({}, nullptr);
    EXPECT_EQ(walk.size(), 3u);  // a walk keeps the records it began with
    EXPECT_TRUE(ClientMatchPlayerStore::IterateAll().empty());
}
